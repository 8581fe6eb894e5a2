#include "common/message_box.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "common/public.h"

namespace tarvex::common {
namespace {

std::mutex g_mutex;
MessageBoxHandler g_handler;

void log_to_stderr(const std::string& text) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const std::string line = BuildLogLine(text, local);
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
        handler = g_handler;
    }
    if (handler) handler(text);
    else log_to_stderr(text);
}

}  // namespace tarvex::common
