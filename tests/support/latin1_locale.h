#pragma once
// The character type of a Latin-1 locale (en_US.ISO-8859-1) for one scope,
// as a host that calls setlocale(LC_ALL, "") on such a system has it: there
// std::tolower folds bytes 0xC0-0xDE (lead bytes of UTF-8) and std::isalpha
// takes bytes of Chinese characters for letters. The locale is compiled with
// localedef (Debian's `locales`) into a private folder named by LOCPATH, so
// no locale of the machine is needed or changed.
#include <clocale>
#include <cstdlib>
#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tarvex::test {

class Latin1Locale {
public:
    Latin1Locale() : locpath_("LOCPATH", dir_.path()) {
        const std::string command = "localedef -i en_US -f ISO-8859-1 '" + (dir_ / kName) + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        if (const char* old = std::setlocale(LC_CTYPE, nullptr)) old_ = old;
        active_ = std::setlocale(LC_CTYPE, kName) != nullptr;
    }
    ~Latin1Locale() {
        if (active_) std::setlocale(LC_CTYPE, old_.c_str());
    }
    Latin1Locale(const Latin1Locale&) = delete;
    Latin1Locale& operator=(const Latin1Locale&) = delete;

    //! Whether the locale is in force.
    bool active() const { return active_; }

private:
    static constexpr const char* kName = "en_US.ISO-8859-1";
    TempDir dir_;
    ScopedEnv locpath_;
    std::string old_ = "C";
    bool active_ = false;
};

}  // namespace tarvex::test
