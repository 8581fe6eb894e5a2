/*
 * Reads the computer's name, its IPv4 address and the running program's path; when a system call
 * fails or its result may be cut short, each function returns empty or nothing rather than
 * throwing.
 */
#include "platform/machine.h"

#include <arpa/inet.h>
#include <climits>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvex::platform {

std::optional<std::string> local_computer_name() {
    char buf[255];
    if (::gethostname(buf, sizeof buf) != 0) return std::nullopt;
    // A name that filled the buffer may have been cut without its terminator.
    if (std::memchr(buf, '\0', sizeof buf) == nullptr) return std::nullopt;
    return std::string(buf);
}

std::string last_ipv4_address(const addrinfo* list) {
    std::string last;
    for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || ai->ai_addr == nullptr) continue;
        const auto* sin = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        char text[INET_ADDRSTRLEN];
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text) != nullptr) last = text;
    }
    return last;
}

std::string last_ipv4_address_of(std::string_view host) {
    if (host.empty()) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, so that each address is listed once.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const std::string name(host);
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return {};
    std::string out = last_ipv4_address(list);
    ::freeaddrinfo(list);
    return out;
}

std::string local_ipv4_address() {
    char name[64];
    if (::gethostname(name, sizeof name) != 0) return {};
    // A name that fills this 64-byte buffer may lack its terminator and gives an empty address.
    if (std::memchr(name, '\0', sizeof name) == nullptr) return {};
    return last_ipv4_address_of(name);
}

std::string host_program_path() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    // readlink adds no terminator; a result that fills the buffer may be cut short and gives an
    // empty path.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return {};
    return std::string(buf, static_cast<std::size_t>(n));
}

std::string host_program_dir() {
    std::string path = host_program_path();
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // The slash is kept: "/usr/bin/tarvex" gives "/usr/bin/".
    return path.substr(0, slash + 1);
}

}  // namespace tarvex::platform
