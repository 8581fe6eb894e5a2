#include "host/export_guard.h"

#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/codepage.h"

namespace tarvex::host {
namespace {

// Both statically initialised with nothing to destroy: they stay usable for
// a host thread still inside an export while the process exits, and leave
// nothing behind when the library is unloaded.
std::mutex export_mutex;
// The thread inside an export. Only a thread's own store can make it equal to
// that thread's id, so it reads its own entry without further order.
std::atomic<std::thread::id> export_owner;

void free_text(void* text) { delete static_cast<std::string*>(text); }

}  // namespace

ExportLock::ExportLock() {
    const std::thread::id self = std::this_thread::get_id();
    if (export_owner.load(std::memory_order_relaxed) == self)
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur),
                                "an export was called while an export of the same thread is still running");
    export_mutex.lock();
    export_owner.store(self, std::memory_order_relaxed);
}

ExportLock::~ExportLock() {
    export_owner.store(std::thread::id(), std::memory_order_relaxed);
    export_mutex.unlock();
}

ResultBuffer::ResultBuffer() {
    have_key_ = ::pthread_key_create(&key_, free_text) == 0;
}

ResultBuffer::~ResultBuffer() {
    if (!have_key_) return;
    // The texts of threads still running are left: their destructor would
    // run after the library is gone.
    free_text(::pthread_getspecific(key_));
    ::pthread_key_delete(key_);
}

const char* ResultBuffer::store(std::string bytes) noexcept {
    static const char empty[] = "";
    if (!have_key_) return empty;
    auto* text = static_cast<std::string*>(::pthread_getspecific(key_));
    if (text == nullptr) {
        text = new (std::nothrow) std::string;
        if (text == nullptr) return empty;
        if (::pthread_setspecific(key_, text) != 0) {
            delete text;
            return empty;
        }
    }
    *text = std::move(bytes);  // a move assignment of std::string never throws
    return text->c_str();
}

const char* ResultBuffer::c_str() const noexcept {
    const auto* text = have_key_ ? static_cast<const std::string*>(::pthread_getspecific(key_)) : nullptr;
    return text != nullptr ? text->c_str() : "";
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
