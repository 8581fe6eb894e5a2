#pragma once
// A process-wide object of the engine (a cache, the text engine), made on
// first use and freed by release(). The library's unload frees it: an object
// left to the end of the process would be lost memory once the library is
// gone, and the next load makes its own. The holder is plain static data with
// nothing to destroy, so it stays usable for a thread still drawing while
// the process exits. Internal to the engine.
#include <mutex>
#include <utility>

namespace tarvex::engine::detail {

template <class T>
class ProcessObject {
public:
    T& get() {
        const std::lock_guard lock(mutex_);
        if (object_ == nullptr) object_ = new T();
        return *object_;
    }
    //! Frees the object; a later get() makes a new one. Only once nothing
    //! uses it any more (the unload of the library).
    void release() noexcept {
        T* object = nullptr;
        {
            const std::lock_guard lock(mutex_);
            object = std::exchange(object_, nullptr);
        }
        delete object;
    }

private:
    std::mutex mutex_;
    T* object_ = nullptr;
};

}  // namespace tarvex::engine::detail
