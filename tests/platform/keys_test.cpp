#include "platform/keys.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace tarvex::platform;

TEST(Keys, SettingTextForms) {
    struct Case { const char* text; bool shift, ctrl, alt; } cases[] = {
        {"shift,ctrl,alt", true, true, true},
        {"Shift+Ctrl", true, true, false},
        {" alt ", false, false, true},
        {"control shift", true, true, false},
        {"none", false, false, false},
        {"caps,ctrl", false, true, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        ModifierKeys k = parse_modifier_keys(c.text);
        EXPECT_EQ(k.shift, c.shift) << c.text;
        EXPECT_EQ(k.ctrl, c.ctrl) << c.text;
        EXPECT_EQ(k.alt, c.alt) << c.text;
    }
    EXPECT_TRUE(parse_modifier_keys("alt,shift,ctrl").all());
}

TEST(Keys, SettingWinsOverDisplay) {
    setenv("TARVEX_KEYS", "shift,ctrl,alt", 1);
    setenv("DISPLAY", ":nosuchdisplay", 1);
    EXPECT_TRUE(modifier_keys().all());
    setenv("TARVEX_KEYS", "none", 1);
    ModifierKeys k = modifier_keys();
    EXPECT_FALSE(k.shift || k.ctrl || k.alt);
    unsetenv("TARVEX_KEYS");
}

TEST(Keys, NoDisplayMeansNoKeys) {
    unsetenv("TARVEX_KEYS");
    unsetenv("DISPLAY");
    ModifierKeys k = modifier_keys();
    EXPECT_FALSE(k.shift || k.ctrl || k.alt);
    setenv("DISPLAY", ":nosuchdisplay", 1);
    k = modifier_keys();
    EXPECT_FALSE(k.shift || k.ctrl || k.alt);
    unsetenv("DISPLAY");
}

namespace {
// A private X server for this test: Xvfb picks a free display number itself
// and tells it through a pipe.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0",
                     "640x480x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The number comes as a line, possibly in pieces; the server dies of
        // a broken pipe if we stop listening before the line ends.
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Presses or releases keys through the XTEST extension. The server keeps
// them down after xdotool leaves, as long as it does not reset (-noreset).
int xdotool(const std::string& display, const std::string& args) {
    const std::string cmd = "DISPLAY=" + display + " xdotool " + args;
    return std::system(cmd.c_str());
}
}  // namespace

TEST(Keys, ReadsTheXServer) {
    Xvfb x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    unsetenv("TARVEX_KEYS");
    setenv("DISPLAY", x.display().c_str(), 1);
    ModifierKeys k = modifier_keys();
    EXPECT_FALSE(k.shift || k.ctrl || k.alt);

    ASSERT_EQ(xdotool(x.display(), "keydown shift keydown ctrl"), 0);
    k = modifier_keys();
    EXPECT_TRUE(k.shift);
    EXPECT_TRUE(k.ctrl);
    EXPECT_FALSE(k.alt);

    ASSERT_EQ(xdotool(x.display(), "keydown alt"), 0);
    EXPECT_TRUE(modifier_keys().all());

    ASSERT_EQ(xdotool(x.display(), "keyup shift keyup ctrl keyup alt"), 0);
    k = modifier_keys();
    EXPECT_FALSE(k.shift || k.ctrl || k.alt);
    unsetenv("DISPLAY");
}
