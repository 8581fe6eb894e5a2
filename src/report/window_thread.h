#pragma once
// Windows belong to one thread. The toolkit runs on the thread that opened
// the library's first window; a window asked for from any other thread of the
// host is refused at once (Error), which every job turns into the code and
// print-log line it answers when there is no display.
namespace tarvex::report {

//! True when the calling thread may use windows: it is the window thread, or
//! no window thread exists yet (the calling thread becomes it once a display
//! can be opened).
bool OnWindowThread();

//! Throws Error unless OnWindowThread().
void RequireWindowThread();

//! Puts RequireWindowThread in front of the engine's preview and designer
//! hooks installed by the windows layer; its print dialog is skipped on
//! another thread (the print goes on without it, as without a display), and
//! so is the template's dialog (its controls' defaults apply).
void GuardWindowHooks();

}  // namespace tarvex::report
