// Eight host processes on one SQLite file, each exporting reports as PDF and
// recording each one as printed (f_kovexupdatereport), against the same eight
// exporting without recording, and, given another build of the library (the
// one before a change), against that build recording. Every run starts from a
// fresh copy of the sample database in the write-ahead log (the journal of
// the sample, and of any site that asks for it), opened once by the library
// under test before the timed run (as a file in use has been); after each
// recording run the print counters and print records are checked: none lost,
// none doubled.
//   bench_recording [REPORTS_PER_PROCESS [ROUNDS [OTHER_LIBRARY]]]   (25, 3)
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host_library.h"

namespace {

namespace fs = std::filesystem;

constexpr int kProcesses = 8;
const char* const kReports[] = {"2612010001", "2612010002", "2612010004", "2612010005"};

std::string scalar(const fs::path& db_file, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The journal mode of the file, switched to the write-ahead log first: the
// library leaves a file's mode as it finds it.
std::string write_ahead_log(const fs::path& db_file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "pragma journal_mode = wal", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return scalar(db_file, "pragma journal_mode");
}

struct Run {
    double reports_per_second = 0;
    bool records_exact = true;
};

Run run(const fs::path& dir, const std::string& library, bool record, int per_process) {
    const fs::path db = dir / "lis.db";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dir / (std::string("lis.db") + suffix));
    fs::copy_file(fs::path(TARVEX_BINARY_DIR) / "sample/lis.db", db);
    const char* counted = "select sum(ifnull(Print_Count, 0)) || '/' || (select count(*) from lab_reportlog) "
                          "from lab_report";
    const std::string before = scalar(db, counted);
    if (write_ahead_log(db) != "wal") return Run{0, false};
    // The file as hosts find it after its first day: opened once before by
    // the library under test.
    if (const pid_t first = ::fork(); first == 0) {
        try {
            bench::HostLibrary(library).connect(db.string(), dir.string());
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    } else {
        ::waitpid(first, nullptr, 0);
    }

    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int failures = 0;
            try {
                bench::HostLibrary lib(library);
                const fs::path out = dir / ("out" + std::to_string(p));
                fs::create_directories(out);
                lib.connect(db.string(), out.string());
                const std::string source = "bench" + std::to_string(p);
                for (int i = 0; i < per_process; ++i) {
                    const char* report = kReports[(p + i) % 4];
                    if (lib.tarvex(report, 1802) < 1) ++failures;
                    if (record && lib.record(report, source.c_str()) != 0) ++failures;
                }
            } catch (...) {
                failures = 100;
            }
            ::_exit(std::min(failures, 100));
        }
        children.push_back(pid);
    }
    int failures = 0;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Run r;
    r.reports_per_second = failures ? 0 : kProcesses * per_process / seconds;
    if (record) {
        const auto counts = [](const std::string& s) {
            return std::make_pair(std::atol(s.c_str()), std::atol(s.substr(s.find('/') + 1).c_str()));
        };
        const auto [count0, log0] = counts(before);
        const auto [count1, log1] = counts(scalar(db, counted));
        const long expected = long(kProcesses) * per_process;
        r.records_exact = count1 - count0 == expected && log1 - log0 == expected;
    }
    return r;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print(const char* what, const std::vector<double>& v, const char* unit) {
    std::printf("%-46s median %8.2f%s (min %.2f, max %.2f)\n", what, median(v), unit,
                *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
}

}  // namespace

int main(int argc, char** argv) {
    const int per_process = argc > 1 ? std::max(1, std::atoi(argv[1])) : 25;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string ours = TARVEX_BINARY_DIR "/lib/libtarvexdll.so";
    const std::string other = argc > 3 ? fs::absolute(argv[3]).string() : std::string();

    std::string tmpl = (fs::temp_directory_path() / "tarvex-recording-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    const fs::path dir = tmpl;
    fs::create_directories(dir / "root");
    ::setenv("TARVEX_HOST_DIR", dir.c_str(), 1);
    ::setenv("TARVEX_ROOT", (dir / "root").c_str(), 1);
    ::setenv("TARVEX_KEYS", "none", 1);

    std::vector<double> recording, exporting, others, vs_export, vs_other;
    bool exact = true;
    for (int r = 0; r < rounds; ++r) {
        const Run a = run(dir, ours, true, per_process);
        const Run b = run(dir, ours, false, per_process);
        exact = exact && a.records_exact;
        recording.push_back(a.reports_per_second);
        exporting.push_back(b.reports_per_second);
        vs_export.push_back(a.reports_per_second / b.reports_per_second);
        if (!other.empty()) {
            const Run c = run(dir, other, true, per_process);
            exact = exact && c.records_exact;
            others.push_back(c.reports_per_second);
            vs_other.push_back(a.reports_per_second / c.reports_per_second);
        }
    }
    std::printf("%d processes x %d reports, %d rounds, each configuration in turn\n", kProcesses, per_process,
                rounds);
    print("exporting and recording (reports/s)", recording, "");
    print("exporting without recording (reports/s)", exporting, "");
    print("ratio recording / not recording", vs_export, "");
    if (!other.empty()) {
        print("other library, exporting and recording", others, "");
        print("ratio recording: ours / other library", vs_other, "");
    }
    std::printf("print counters and records: %s\n", exact ? "every print counted once" : "LOST OR DOUBLED");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return exact ? 0 : 1;
}
