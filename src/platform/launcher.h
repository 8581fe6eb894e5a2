#pragma once
// Starting an outside program from a command line, the way the system's
// callers expect of the Windows launcher: the program starts without a window
// of ours and without the caller waiting for it.
//
// The command line is split without a shell, by the Windows rules: blanks and
// tabs separate arguments; double quotes group (and are dropped); in an
// argument after the first, 2n backslashes before a quote give n backslashes
// and the quote groups, 2n+1 give n backslashes and a literal quote, other
// backslashes are kept, and two quotes inside a quoted part give one literal
// quote. The first word ends at the first blank (or, when it starts with a
// quote, at the next quote) and keeps its backslashes: it is a path. The first word names the program: it is mapped with
// native_path ("C:\tools\x" -> drive root/tools/x); a name without a folder
// is looked for along PATH. The program starts in a session of its own, with
// standard input from /dev/null and no descriptors of the host but standard
// output and error; it is not a child of the host, so nothing is left to reap.
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::platform {

//! Results of launch_program: a value above 31 is success.
enum LaunchResult : int {
    kLaunchOutOfResources = 0,
    kLaunchFileNotFound = 2,
    kLaunchPathNotFound = 3,
    kLaunchBadFormat = 11,  // not executable, or not a program the system can run
    kLaunchStarted = 33,
};

//! The words of a command line by the rules above.
std::vector<std::string> split_command_line(std::string_view command_line);

//! Starts the program; kLaunchStarted once it runs, else one of the codes
//! above (an empty command line is kLaunchFileNotFound).
int launch_program(std::string_view command_line);

}  // namespace tarvex::platform
