/*
 * Checks that the local computer name equals what gethostname reports and that the local IPv4
 * address matches the platform lookup for that name. It also checks that ShowMessage goes to an
 * installed handler or, with none, to standard error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <vector>

#include "common/message_box.h"
#include "common/public.h"
#include "platform/machine.h"

using namespace tarvex::common;

TEST(MachineIdentity, NameAndAddress) {
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(GetLocalComputerName(), host);
    const std::string ip = GetLocalIPAddress();
    EXPECT_EQ(ip, tarvex::platform::last_ipv4_address_of(host));
    // An empty address is accepted, so the dotted four-number form is checked only when the lookup
    // found one.
    if (!ip.empty()) {
        EXPECT_TRUE(std::regex_match(ip, std::regex(R"(\d+\.\d+\.\d+\.\d+)"))) << ip;
    }
}

TEST(MessageBox, HandlerAndDefault) {
    std::vector<std::string> shown;
    set_message_box_handler([&](const std::string& text) { shown.push_back(text); });
    ShowMessage("获取计算机名称失败。");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "获取计算机名称失败。");

    // Without a handler the message becomes a log line on standard error.
    set_message_box_handler(nullptr);
    testing::internal::CaptureStderr();
    ShowMessage("hello");
    const std::string err = testing::internal::GetCapturedStderr();
    // regex_match must cover the whole capture, so the default line needs some text after the
    // label, two spaces before the message and a CRLF ending, with nothing else written.
    EXPECT_TRUE(std::regex_match(err, std::regex("记录时间:.+  hello\r\n"))) << err;
    // Clearing the handler must stop calls to the earlier lambda, which still captures shown.
    EXPECT_EQ(shown.size(), 1u);
}
