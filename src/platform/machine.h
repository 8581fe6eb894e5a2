#pragma once
// Identity of the computer and of the host program.
#include <optional>
#include <string>
#include <string_view>

struct addrinfo;

namespace tarvex::platform {

//! The computer's name (gethostname into a 255-byte buffer, as the 8-bit
//! Windows call allows), or nothing when it cannot be read.
std::optional<std::string> local_computer_name();

//! The local IPv4 address in dotted decimal form: the LAST address of the IPv4
//! list that the host name resolves to, in the order getaddrinfo gives.
//! Empty when the host name cannot be read or resolved.
std::string local_ipv4_address();

//! The same for a given host name (empty when it does not resolve).
std::string last_ipv4_address_of(std::string_view host);

//! The dotted decimal text of the last IPv4 entry of a getaddrinfo list
//! (entries of other families are skipped); empty when there is none.
std::string last_ipv4_address(const addrinfo* list);

//! Full path of the running program (/proc/self/exe); empty when unknown.
std::string host_program_path();

//! Folder of the running program, ending with '/'; empty when unknown.
std::string host_program_dir();

}  // namespace tarvex::platform
