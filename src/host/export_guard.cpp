#include "host/export_guard.h"

#include "platform/codepage.h"

namespace tarvex::host {

const char* ResultBuffer::store(std::string bytes) noexcept {
    text_ = std::move(bytes);  // a move assignment of std::string never throws
    return text_.c_str();
}

std::string text_arg(const char* text) {
    if (text == nullptr) return {};
    return platform::to_utf8(text);
}

std::string text_result(std::string_view utf8) { return platform::from_utf8(utf8); }

std::string current_exception_message() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        try {
            return e.what();
        } catch (...) {
        }
    } catch (...) {
    }
    try {
        return "unknown error";
    } catch (...) {
        return {};
    }
}

}  // namespace tarvex::host
