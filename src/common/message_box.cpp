/*
 * Sends each message to one process-wide handler, or, while none is installed, writes it as a
 * stamped log line to standard error. The handler is swapped and read under one mutex.
 */
#include "common/message_box.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "common/public.h"
#include "platform/clock.h"

namespace tarvex::common {
namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;

void log_to_stderr(const std::string& text) {
    const std::string line = BuildLogLine(text, platform::local_now().tm);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void set_message_box_handler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(handler);
}

void ShowMessage(const std::string& text) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The handler is copied out so that it runs after the lock is released; a handler that
        // blocks or installs another handler cannot deadlock.
        handler = g_handler;
    }
    if (handler) handler(text);
    else log_to_stderr(text);
}

}  // namespace tarvex::common
