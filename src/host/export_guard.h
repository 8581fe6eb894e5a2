#pragma once
// The one shape of every export: convert the arguments, run the body inside a
// guard that catches everything, and hand text back through a buffer that
// belongs to that export. No exception ever reaches the host.
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace tarvex::host {

//! The last text one export handed to the host. Each export that returns text
//! owns one (a static object in its source file); storing replaces the previous
//! text, so a pointer stays valid until the same export stores again or the
//! library is unloaded, and never depends on calls of other exports.
class ResultBuffer {
public:
    //! Keeps `bytes` (already in the host's code page) and returns a pointer to
    //! its zero-terminated copy. Never throws: when the text cannot be kept the
    //! buffer holds the empty text.
    const char* store(std::string bytes) noexcept;
    //! The text kept last (the empty text before the first store).
    const char* c_str() const noexcept { return text_.c_str(); }

private:
    std::string text_;
};

//! A text argument of an export: code-page bytes to UTF-8; null counts as empty.
std::string text_arg(const char* text);

//! Message of the exception being handled, for a log line; "unknown error" for
//! exceptions that are not std::exception. Call only inside a catch block.
std::string current_exception_message() noexcept;

//! Runs `body` and returns its result; whatever it throws becomes `failure`.
//! `on_error(message)` is told why (for the export's log line); an exception
//! from `on_error` itself is swallowed.
template <class Result, class Body, class OnError>
Result guarded(Result failure, Body&& body, OnError&& on_error) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        try {
            on_error(current_exception_message());
        } catch (...) {
        }
        return failure;
    }
}

template <class Result, class Body>
Result guarded(Result failure, Body&& body) noexcept {
    return guarded(failure, std::forward<Body>(body), [](const std::string&) {});
}

//! An export with a text result: `body` returns UTF-8, which is converted to
//! the host's code page and kept in `buffer`; on any exception `failure_utf8`
//! is kept instead.
template <class Body, class OnError>
const char* guarded_text(ResultBuffer& buffer, std::string_view failure_utf8, Body&& body,
                         OnError&& on_error) noexcept;

template <class Body>
const char* guarded_text(ResultBuffer& buffer, std::string_view failure_utf8,
                         Body&& body) noexcept {
    return guarded_text(buffer, failure_utf8, std::forward<Body>(body),
                        [](const std::string&) {});
}

//! UTF-8 text in the host's code page, for a text result.
std::string text_result(std::string_view utf8);

template <class Body, class OnError>
const char* guarded_text(ResultBuffer& buffer, std::string_view failure_utf8, Body&& body,
                         OnError&& on_error) noexcept {
    try {
        return buffer.store(text_result(std::forward<Body>(body)()));
    } catch (...) {
        try {
            on_error(current_exception_message());
        } catch (...) {
        }
    }
    try {
        return buffer.store(text_result(failure_utf8));
    } catch (...) {
        return buffer.store(std::string());
    }
}

}  // namespace tarvex::host
