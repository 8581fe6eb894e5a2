#pragma once
// The one message box of the helpers, behind a hook: the GUI layer installs a
// modal dialog; until it does (and in programs without a GUI) the message is
// written as a log line to standard error.
#include <functional>
#include <string>

namespace tarvex::common {

using MessageBoxHandler = std::function<void(const std::string& text)>;

//! Installs the handler; an empty function restores the default.
void set_message_box_handler(MessageBoxHandler handler);

//! Shows `text` (UTF-8) through the installed handler and returns when it is
//! dismissed.
void ShowMessage(const std::string& text);

}  // namespace tarvex::common
