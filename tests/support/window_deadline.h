#pragma once
// Deadlines for the tests that drive the library's windows from the shown
// callback. A window the test fails to close keeps its modal loop, and with
// it the test, waiting for ever; these turn that into a failure that says
// which windows were shown.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "gui/test_seam.h"

namespace tarvex::test {

//! Generous next to the second or two a window takes, even on a loaded
//! machine, and well inside the run's limit for one test.
inline constexpr std::chrono::seconds kWindowDeadline{120};

//! The shown callback of the windows for one scope, under a deadline: when
//! the scope has not ended by then the process stops with a message naming
//! the test and the windows it saw, instead of hanging. A waiting modal loop
//! cannot be left from another thread, so stopping is the only way out.
class WindowHook {
public:
    explicit WindowHook(gui::ShownHook hook, std::chrono::seconds deadline = kWindowDeadline)
        : test_(current_test()) {
        gui::set_shown_hook([this, hook = std::move(hook)](const gui::ShownWindow& win) {
            {
                std::lock_guard lock(mutex_);
                shown_ += (shown_.empty() ? "" : ", ") + win.kind;
            }
            hook(win);
        });
        watchdog_ = std::thread([this, deadline] {
            std::unique_lock lock(mutex_);
            if (!ended_cv_.wait_for(lock, deadline, [&] { return ended_; })) {
                std::fprintf(stderr, "%s: the windows were still open after %lld s (shown: %s)\n",
                             test_.c_str(), static_cast<long long>(deadline.count()),
                             shown_.empty() ? "none" : shown_.c_str());
                std::abort();
            }
        });
    }
    ~WindowHook() {
        gui::set_shown_hook({});
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
        }
        ended_cv_.notify_all();
        watchdog_.join();
    }
    WindowHook(const WindowHook&) = delete;
    WindowHook& operator=(const WindowHook&) = delete;

private:
    static std::string current_test() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info ? std::string(info->test_suite_name()) + "." + info->name() : "a window test";
    }

    std::string test_;
    std::mutex mutex_;
    std::condition_variable ended_cv_;
    bool ended_ = false;
    std::string shown_;
    std::thread watchdog_;
};

//! Serves window events until `done` holds. False, with a failure naming
//! `what`, when it does not within the deadline.
inline bool serve_until(const std::function<bool()>& done, const std::string& what,
                        std::chrono::seconds deadline = kWindowDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            ADD_FAILURE() << what << " did not happen within " << deadline.count() << " s";
            return false;
        }
        // Nothing may be pending while a worker thread finishes: look again
        // shortly rather than block on an event that may never come.
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    return true;
}

}  // namespace tarvex::test
