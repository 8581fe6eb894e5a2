#include "platform/paths.h"

#include <gtest/gtest.h>
#include <cstdlib>

using namespace tarvex::platform;

TEST(Paths, WindowsFormsMapToRoot) {
    setenv("TARVEX_ROOT", "/srv/lis", 1);
    struct Case { const char* in; const char* out; } cases[] = {
        {"C:\\orvanelog\\", "/srv/lis/orvanelog/"},
        {"c:\\打印日志.log", "/srv/lis/打印日志.log"},
        {"D:", "/srv/lis/"},
        {"\\", "/srv/lis/"},
        {"\\config.ini", "/srv/lis/config.ini"},
        {"pics\\a.jpg", "pics/a.jpg"},
        {"/tmp/x", "/tmp/x"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(native_path(c.in), c.out) << c.in;
    unsetenv("TARVEX_ROOT");
    EXPECT_EQ(native_path("C:\\a\\b"), "/a/b");
}

TEST(Paths, Join) {
    EXPECT_EQ(join_path("/a", "b"), "/a/b");
    EXPECT_EQ(join_path("/a/", "b"), "/a/b");
    EXPECT_EQ(join_path("/a\\", "\\b"), "/a/b");
    EXPECT_EQ(join_path("", "b"), "b");
    EXPECT_EQ(with_trailing_separator(""), "");
    EXPECT_EQ(with_trailing_separator("/x"), "/x/");
}
