// The main job of the library on the sample database: laboratory reports
// exported as PDF and as JPEG pages, and printed when a CUPS printer is set
// up. Everything it writes goes to one output folder (the database copy, the
// print log, the exported files), which it names at the end.
#include "lab_report_section.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace demo {
namespace {

namespace fs = std::filesystem;

std::string program_folder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// The default CUPS destination, when the machine has one.
std::string default_printer() {
    FILE* pipe = ::popen("lpstat -d 2>/dev/null", "r");
    if (!pipe) return {};
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    ::pclose(pipe);
    const std::string marker = "system default destination: ";
    const std::size_t at = out.find(marker);
    if (at == std::string::npos) return {};
    std::string name = out.substr(at + marker.size());
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    return name;
}

std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

void report_answer(const char* what, int answer) {
    if (answer >= 0)
        std::printf("%-52s %d page(s)\n", what, answer);
    else
        std::printf("%-52s failed with %d (see the print log)\n", what, answer);
}

}  // namespace

int lab_report_section(const HostLibrary& library, const std::string& out_folder) {
    std::printf("\n== laboratory reports (f_lisinit, f_setsysparm, f_tarvex) ==\n");
    const fs::path bin = program_folder();
    const fs::path sample = bin.parent_path() / "sample" / "lis.db";
    if (!fs::exists(sample)) {
        std::printf("no sample database at %s: build the project first\n", sample.c_str());
        return 1;
    }
    const fs::path out = out_folder.empty() ? bin.parent_path() / "demo-output" : fs::path(out_folder);
    fs::remove_all(out);
    fs::create_directories(out / "root");
    const fs::path db = out / "lis.db";
    fs::copy_file(sample, db);

    // The demo stands for a host program installed in the output folder;
    // Windows drive paths of the library (picture folder) map below it too.
    ::setenv("TARVEX_HOST_DIR", out.c_str(), 1);
    ::setenv("TARVEX_ROOT", (out / "root").c_str(), 1);

    auto lisinit = DEMO_EXPORT(library, f_lisinit);
    auto setsysparm = DEMO_EXPORT(library, f_setsysparm);
    auto tarvex = DEMO_EXPORT(library, f_tarvex);

    const std::string connection = "Provider=SQLite;Data Source=" + db.string();
    if (lisinit(connection.c_str(), "", "") != 0) {
        std::printf("f_lisinit failed: see %s\n", (out / "打印日志.LOG").c_str());
        return 1;
    }
    const std::string params = "<EXPORTPDFPATH>" + (out / "pdf").string() + "</EXPORTPDFPATH><EXPORTPICPATH>" +
                               (out / "jpg").string() + "</EXPORTPICPATH><LOGINUSRNA>demo</LOGINUSRNA>";
    setsysparm(params.c_str());

    int failures = 0;
    struct Job {
        const char* report;
        int type;
        const char* what;
    };
    const Job jobs[] = {
        {"2612010001", 1802, "haematology report 2612010001 as PDF"},
        {"2612010001", 241, "haematology report 2612010001 as JPEG pages"},
        {"2612010002", 1802, "chemistry report 2612010002 (long style) as PDF"},
        {"2612010003", 1802, "microbiology report 2612010003 as PDF"},
        {"2612010005", 1802, "immunology report 2612010005 by group as PDF"},
    };
    for (const Job& job : jobs) {
        const int answer = tarvex(job.report, job.type);
        report_answer(job.what, answer);
        if (answer < 0) ++failures;
    }

    const std::string printer = default_printer();
    if (printer.empty()) {
        std::printf("%-52s skipped: no CUPS printer is set up\n", "printing report 2612010001");
    } else {
        // Type 4 records the print in the database before printing.
        const int answer = tarvex("2612010001", 4);
        report_answer(("printing report 2612010001 on " + printer).c_str(), answer);
        if (answer < 0) ++failures;
    }

    std::printf("\nfiles written:\n");
    for (const char* folder : {"pdf", "jpg"})
        for (const std::string& f : files_in(out / folder)) std::printf("  %s\n", f.c_str());
    std::printf("print log: %s\n", (out / "打印日志.LOG").c_str());
    std::printf("database copy (with its print records): %s\n", db.c_str());
    return failures == 0 ? 0 : 1;
}

}  // namespace demo
