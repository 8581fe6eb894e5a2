#pragma once
// The one exception type of the library. It ends an operation; each job family
// turns it into its result code once. `code` is free for the layer that throws.
#include <stdexcept>
#include <string>

namespace tarvex {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, int code = -1)
        : std::runtime_error(message), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

}  // namespace tarvex
