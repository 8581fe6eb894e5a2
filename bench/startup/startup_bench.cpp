// Start-up side by side: a new host process that loads the library,
// initialises and exports the haematology report as PDF (startup_export)
// against a plain cairo + pango one-shot program drawing a comparable page
// with the same pictures (startup_plain_page). The two run in turn, pair by
// pair, and the ratio of each pair is printed as min / median / max, so that
// a machine whose speed drifts moves both sides of a pair alike.
//   startup_bench [PAIRS [OTHER_LIBRARY]]   (default 21 pairs), from build/bin
// With OTHER_LIBRARY (another build of libtarvexdll.so, such as the one before
// a change) its export runs in the same turns and is compared as well.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Wall time of one run in ms (-1 when it failed); its processor time (user +
// system) in `cpu_ms`, which a machine busy with other work disturbs less.
double run_ms(const std::vector<std::string>& args, const std::string& out_file = "/dev/null",
              double* cpu_ms = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (cpu_ms)
        *cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The report's own pictures as PNG files for the plain program: its graphs,
// then signatures.
void write_pictures(const fs::path& db_file, const fs::path& folder) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(db_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* sql =
        "select content from lab_graph where reportid = 2612010001 and graphcode = 'png' "
        "union all select signname from SECUSER where signname is not null";
    sqlite3_stmt* st = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW && n < 7) {
            const void* bytes = sqlite3_column_blob(st, 0);
            const int size = sqlite3_column_bytes(st, 0);
            std::ofstream out(folder / ("pic" + std::to_string(++n) + ".png"), std::ios::binary);
            out.write(static_cast<const char*>(bytes), size);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    const int pairs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
    const fs::path library = fs::path(TARVEX_BINARY_DIR) / "lib/libtarvexdll.so";
    std::string tmpl = (fs::temp_directory_path() / "tarvex-startup-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    const fs::path dir = tmpl;
    fs::create_directories(dir / "root");
    fs::create_directories(dir / "pdf");
    fs::copy_file(fs::path(TARVEX_BINARY_DIR) / "sample/lis.db", dir / "lis.db");
    write_pictures(dir / "lis.db", dir);
    ::setenv("TARVEX_HOST_DIR", dir.c_str(), 1);
    ::setenv("TARVEX_ROOT", (dir / "root").c_str(), 1);
    ::setenv("TARVEX_KEYS", "none", 1);

    const std::vector<std::string> ours = {(bin / "startup_export").string(), library.string(),
                                           (dir / "lis.db").string(), (dir / "pdf").string()};
    const std::vector<std::string> plain = {(bin / "startup_plain_page").string(), dir.string()};

    std::vector<std::string> with_maps = ours;
    with_maps.push_back("maps");
    if (run_ms(with_maps, (dir / "maps.txt").string()) < 0 || run_ms(plain) < 0) {
        std::fprintf(stderr, "a program failed: see %s\n", dir.c_str());
        return 1;
    }
    int objects = 0;
    std::string windows_or_services;
    std::ifstream maps(dir / "maps.txt");
    for (std::string line; std::getline(maps, line);) {
        ++objects;
        for (const char* name : {"libgtk", "libgdk-", "libX11", "libcups", "libodbc", "libxlsxwriter"})
            if (line.find(name) != std::string::npos) windows_or_services += " " + fs::path(line).filename().string();
    }

    std::vector<std::string> other = ours;
    if (argc > 2) other[1] = fs::absolute(argv[2]).string();
    const bool compare_other = argc > 2;

    struct Series {
        std::vector<double> wall, cpu;
    };
    Series a, b, c;
    std::vector<double> ratio, cpu_ratio, other_ratio, other_cpu_ratio;
    const auto run = [&](const std::vector<std::string>& args, Series& into) {
        double cpu = 0;
        const double wall = run_ms(args, "/dev/null", &cpu);
        into.wall.push_back(wall);
        into.cpu.push_back(cpu);
        return wall >= 0;
    };
    Series warm;
    for (int i = 0; i < 2; ++i) {  // warm the file cache
        run(ours, warm), run(plain, warm);
        if (compare_other) run(other, warm);
    }
    for (int i = 0; i < pairs; ++i) {
        const bool ok = run(ours, a) && run(plain, b) && (!compare_other || run(other, c));
        if (!ok) {
            std::fprintf(stderr, "a program failed in pair %d\n", i + 1);
            return 1;
        }
        ratio.push_back(a.wall.back() / b.wall.back());
        cpu_ratio.push_back(a.cpu.back() / b.cpu.back());
        if (compare_other) {
            other_ratio.push_back(c.wall.back() / b.wall.back());
            other_cpu_ratio.push_back(c.cpu.back() / b.cpu.back());
        }
    }
    const auto range = [](const char* what, const std::vector<double>& v, const char* unit) {
        std::printf("%-44s median %7.2f%s (min %.2f, max %.2f)\n", what, median(v), unit,
                    *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    std::printf("shared objects mapped by the exporting process: %d%s%s\n", objects,
                windows_or_services.empty() ? "" : "; of them windows/printing/ODBC/spreadsheet:",
                windows_or_services.c_str());
    std::printf("%d pairs, each command in turn\n", pairs);
    range("new process, export PDF: wall", a.wall, " ms");
    range("new process, export PDF: processor", a.cpu, " ms");
    range("plain cairo+pango page: wall", b.wall, " ms");
    range("plain cairo+pango page: processor", b.cpu, " ms");
    range("ratio ours/plain, wall", ratio, "");
    range("ratio ours/plain, processor", cpu_ratio, "");
    if (compare_other) {
        range("other library, export PDF: wall", c.wall, " ms");
        range("other library, export PDF: processor", c.cpu, " ms");
        range("ratio other/plain, wall", other_ratio, "");
        range("ratio other/plain, processor", other_cpu_ratio, "");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
