// One host process over 2,000 reports: the resident memory after the first
// report and after the last, with points between, so that growth per report
// shows (it should stay flat; memory follows the rows of one report only).
//   bench_memory [REPORTS]   (default 2000)
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_library.h"

namespace {

namespace fs = std::filesystem;

double rss_mb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int reports = argc > 1 ? std::max(2, std::atoi(argv[1])) : 2000;
    std::string tmpl = (fs::temp_directory_path() / "tarvex-memory-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    const fs::path dir = tmpl;
    fs::create_directories(dir / "root");
    fs::create_directories(dir / "pdf");
    fs::copy_file(fs::path(TARVEX_BINARY_DIR) / "sample/lis.db", dir / "lis.db");
    ::setenv("TARVEX_HOST_DIR", dir.c_str(), 1);
    ::setenv("TARVEX_ROOT", (dir / "root").c_str(), 1);
    ::setenv("TARVEX_KEYS", "none", 1);

    const char* const kReports[] = {"2612010001", "2612010002", "2612010004", "2612010005"};
    bench::HostLibrary lib(TARVEX_BINARY_DIR "/lib/libtarvexdll.so");
    lib.connect((dir / "lis.db").string(), (dir / "pdf").string());
    int failures = 0;
    double first = 0;
    for (int i = 0; i < reports; ++i) {
        if (lib.tarvex(kReports[i % 4], 1802) < 1) ++failures;
        if (i == 0) {
            first = rss_mb();
            std::printf("RSS after report 1: %.1f MB\n", first);
        } else if ((i + 1) % 500 == 0 || i + 1 == reports) {
            std::printf("RSS after report %d: %.1f MB\n", i + 1, rss_mb());
        }
    }
    const double last = rss_mb();
    std::printf("end / start: %.3f (%+.1f MB over %d reports, %d failed)\n", last / first, last - first, reports,
                failures);
    std::error_code ec;
    fs::remove_all(dir, ec);
    return failures ? 1 : 0;
}
