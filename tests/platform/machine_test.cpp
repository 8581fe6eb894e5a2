/*
 * Checks the machine queries against the C library. The computer name is compared with
 * gethostname, the IPv4 picker is run on a hand-built addrinfo chain, name resolution is tried on
 * good and bad names, and the running program's path is compared with /proc/self/exe.
 */
#include "platform/machine.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <filesystem>

using namespace tarvex::platform;

TEST(Machine, ComputerNameIsTheHostName) {
    auto name = local_computer_name();
    ASSERT_TRUE(name.has_value());
    char buf[256] = {};
    // The buffer starts zeroed and one byte is held back, so the name stays NUL-terminated even if
    // gethostname truncates it.
    ASSERT_EQ(::gethostname(buf, sizeof buf - 1), 0);
    EXPECT_EQ(*name, buf);
}

TEST(Machine, LastAddressOfTheList) {
    // A list as getaddrinfo hands it over, with an IPv6 entry in between.
    sockaddr_in a{}, b{};
    sockaddr_in6 v6{};
    a.sin_family = b.sin_family = AF_INET;
    ASSERT_EQ(::inet_pton(AF_INET, "10.1.2.3", &a.sin_addr), 1);
    ASSERT_EQ(::inet_pton(AF_INET, "192.168.7.40", &b.sin_addr), 1);
    v6.sin6_family = AF_INET6;
    // The chain runs first, then second, then third; third's null ai_next ends the walk.
    addrinfo third{}, second{}, first{};
    third.ai_family = AF_INET6;
    third.ai_addr = reinterpret_cast<sockaddr*>(&v6);
    second.ai_family = AF_INET;
    second.ai_addr = reinterpret_cast<sockaddr*>(&b);
    second.ai_next = &third;
    first.ai_family = AF_INET;
    first.ai_addr = reinterpret_cast<sockaddr*>(&a);
    first.ai_next = &second;
    EXPECT_EQ(last_ipv4_address(&first), "192.168.7.40");
    EXPECT_EQ(last_ipv4_address(&second), "192.168.7.40");
    EXPECT_EQ(last_ipv4_address(&third), "");
    EXPECT_EQ(last_ipv4_address(nullptr), "");
}

TEST(Machine, ResolvesNames) {
    EXPECT_EQ(last_ipv4_address_of("localhost"), "127.0.0.1");
    EXPECT_EQ(last_ipv4_address_of("127.0.0.9"), "127.0.0.9");
    EXPECT_EQ(last_ipv4_address_of(""), "");
    EXPECT_EQ(last_ipv4_address_of("bad name with blanks"), "");
    // The local address is that of the host name, whatever the network gives.
    char host[64] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    // The expected value comes from the resolver rather than a fixed address, so the host name may
    // map to any address.
    EXPECT_EQ(local_ipv4_address(), last_ipv4_address_of(host));
}

TEST(Machine, HostProgram) {
    const std::string path = host_program_path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::canonical("/proc/self/exe").string(), path);
    // The test binary itself must be named test_platform.
    EXPECT_EQ(std::filesystem::path(path).filename(), "test_platform");
    const std::string dir = host_program_dir();
    EXPECT_EQ(dir.back(), '/');
    EXPECT_EQ(dir + "test_platform", path);
}
