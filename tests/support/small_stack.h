#pragma once
// Runs a function on a thread with a small stack, as hosts with many worker
// threads give their callers, so that recursion per term of an input shows as
// a crash in the test instead of passing on the main thread's 8 MB.
#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>

namespace tarvex::test {

// AddressSanitizer puts guard zones around the locals of every frame, which
// makes frames many times larger: its build gives the thread that much more.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::size_t kSanitizerStackFactor = 16;
#else
inline constexpr std::size_t kSanitizerStackFactor = 1;
#endif

inline void run_on_small_stack(std::size_t stack_bytes, const std::function<void()>& body) {
    stack_bytes *= kSanitizerStackFactor;
    struct Call {
        const std::function<void()>* body;
        std::exception_ptr error;
    } call{&body, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack_bytes);
    pthread_t thread;
    const int rc = pthread_create(
        &thread, &attr,
        [](void* p) -> void* {
            auto* c = static_cast<Call*>(p);
            try {
                (*c->body)();
            } catch (...) {
                c->error = std::current_exception();
            }
            return nullptr;
        },
        &call);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw std::runtime_error("pthread_create failed");
    pthread_join(thread, nullptr);
    if (call.error) std::rethrow_exception(call.error);
}

}  // namespace tarvex::test
