#pragma once
// The one shape of every export: convert the arguments, run one operation of
// the data module inside a guard that catches everything, and hand text back
// through a buffer that belongs to that export. No exception ever reaches the
// host.
#include <pthread.h>

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "host/lifecycle.h"

namespace tarvex::host {

//! The last text one export handed to the host on one thread. Each export that
//! returns text owns one (a static object in its source file); storing
//! replaces the calling thread's previous text, so a pointer stays valid until
//! the same export is called again on the same thread or the library is
//! unloaded, and never depends on calls of other exports or other threads.
class ResultBuffer {
public:
    ResultBuffer();
    ~ResultBuffer();
    ResultBuffer(const ResultBuffer&) = delete;
    ResultBuffer& operator=(const ResultBuffer&) = delete;

    //! Keeps `bytes` (already in the host's code page) and returns a pointer to
    //! its zero-terminated copy. Never throws: when the text cannot be kept the
    //! buffer answers the empty text.
    const char* store(std::string bytes) noexcept;
    //! The text the calling thread kept last (the empty text before its first
    //! store).
    const char* c_str() const noexcept;

private:
    // One text per thread, freed when its thread ends (a thread-specific key
    // rather than thread_local: a thread_local object with a destructor would
    // keep the library from being unloaded).
    pthread_key_t key_{};
    bool have_key_ = false;
};

//! Every export runs under this one process-wide lock, so that calls from
//! several threads of the host run one at a time. No export calls another
//! through it. A thread that asks for it while it holds it (a host calling an
//! export from inside a window of a running one, which calls must never do)
//! is refused at once with std::system_error rather than left waiting for
//! itself: the nested call answers its failure value.
class ExportLock {
public:
    ExportLock();
    ~ExportLock();
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;
};

//! A text argument of an export: code-page bytes to UTF-8; null counts as empty.
std::string text_arg(const char* text);

//! Message of the exception being handled, for a log line; "unknown error" for
//! exceptions that are not std::exception. Call only inside a catch block.
std::string current_exception_message() noexcept;

//! Runs `body` under the export lock and returns its result; whatever it
//! throws becomes `failure`. `on_error(message)` is told why (for the export's
//! log line, still under the lock); an exception from `on_error` itself is
//! swallowed.
template <class Result, class Body, class OnError>
Result guarded(Result failure, Body&& body, OnError&& on_error) noexcept {
    try {
        const ExportLock lock;
        try {
            return std::forward<Body>(body)();
        } catch (...) {
            try {
                on_error(current_exception_message());
            } catch (...) {
            }
            return failure;
        }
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

//! An export with a text result: `body` returns UTF-8 (run under the export
//! lock), which is converted to the host's code page and kept in `buffer`; on
//! any exception `failure_utf8` is kept instead.
template <class Body, class OnError>
const char* guarded_text(ResultBuffer& buffer, std::string_view failure_utf8, Body&& body,
                         OnError&& on_error) noexcept;

template <class Body>
const char* guarded_text(ResultBuffer& buffer, std::string_view failure_utf8,
                         Body&& body) noexcept {
    return guarded_text(buffer, failure_utf8, std::forward<Body>(body),
                        [](const std::string&) {});
}

//! An export that works on the data module: `body(dm)` runs under the export
//! lock with the data module (created on first use); whatever it throws
//! becomes `failure` and one print-log line naming the export.
template <class Body>
std::invoke_result_t<Body&, report::Tdmd_main&> guarded_export(
    const char* name, std::invoke_result_t<Body&, report::Tdmd_main&> failure, Body&& body) noexcept {
    return guarded(
        failure, [&] { return body(EnsureDataModule()); },
        [name](const std::string& message) { LogExportFailure(name, message); });
}

//! The same for an export with a text result (see guarded_text).
template <class Body>
const char* guarded_export_text(const char* name, ResultBuffer& buffer, std::string_view failure_utf8,
                                Body&& body) noexcept {
    return guarded_text(
        buffer, failure_utf8, [&] { return body(EnsureDataModule()); },
        [name](const std::string& message) { LogExportFailure(name, message); });
}

//! UTF-8 text in the host's code page, for a text result.
std::string text_result(std::string_view utf8);

template <class Body, class OnError>
const char* guarded_text(ResultBuffer& buffer, std::string_view failure_utf8, Body&& body,
                         OnError&& on_error) noexcept {
    try {
        const ExportLock lock;
        try {
            return buffer.store(text_result(std::forward<Body>(body)()));
        } catch (...) {
            try {
                on_error(current_exception_message());
            } catch (...) {
            }
        }
    } catch (...) {
    }
    try {
        return buffer.store(text_result(failure_utf8));
    } catch (...) {
        return buffer.store(std::string());
    }
}

}  // namespace tarvex::host
