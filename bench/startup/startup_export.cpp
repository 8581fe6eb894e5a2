// One host process: load the library, initialise on the sample database and
// export the haematology report 2612010001 as PDF, then end.
//   startup_export LIBRARY DATABASE FOLDER [maps]
// With "maps" it prints the shared objects the process has mapped at the end.
#include <dlfcn.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "host/exports.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LIBRARY DATABASE FOLDER\n", argv[0]);
        return 2;
    }
    void* lib = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 1;
    }
    auto lisinit = reinterpret_cast<decltype(&f_lisinit)>(::dlsym(lib, "f_lisinit"));
    auto setsysparm = reinterpret_cast<decltype(&f_setsysparm)>(::dlsym(lib, "f_setsysparm"));
    auto tarvex = reinterpret_cast<decltype(&f_tarvex)>(::dlsym(lib, "f_tarvex"));
    const std::string connection = std::string("Provider=SQLite;Data Source=") + argv[2];
    if (lisinit(connection.c_str(), "", "") != 0) return 1;
    const std::string params = std::string("<EXPORTPDFPATH>") + argv[3] + "</EXPORTPDFPATH>";
    setsysparm(params.c_str());
    const int result = tarvex("2612010001", 1802);
    if (argc > 4 && std::string(argv[4]) == "maps") {
        std::ifstream maps("/proc/self/maps");
        std::set<std::string> objects;
        for (std::string line; std::getline(maps, line);) {
            const auto slash = line.find('/');
            if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
                objects.insert(line.substr(slash));
        }
        for (const std::string& o : objects) std::printf("%s\n", o.c_str());
    }
    return result >= 1 ? 0 : 1;
}
