/*
 * Tests printing reports through a CUPS server that the test starts itself. The suite creates one
 * CupsServer before any test runs. Its constructor writes the server's configuration, forks cupsd
 * into a private mount namespace and waits for its socket. It then points CUPS_SERVER at that
 * socket and adds a cups-pdf queue named PDF as the default. If anything needed is missing or the
 * server won't start, every test is skipped, and an lpadmin failure fails each test instead. Tests
 * submit jobs with print_report, ask the server through libcups for each job's title, copies and
 * state, and read back the PDF that cups-pdf wrote using pdftotext.
 */
#include "engine/printing.h"

#include <gtest/gtest.h>

#include <cups/cups.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "output_test_support.h"
#include "platform/error.h"
#include "../../support/expect_error.h"

namespace tarvex::engine {
namespace {

using test::quote;
using test::run;

// A CUPS server of the test's own: its configuration, spool, logs and socket
// in a private folder, and a cups-pdf printer whose jobs land there as PDF
// files. cups-pdf reads its settings from /etc/cups only: the server runs in
// a mount namespace of its own where /etc/cups is a private copy holding the
// printer's configuration, so nothing is ever written to the machine's
// /etc/cups (and nothing is left there when the test is killed).
class CupsServer {
public:
    CupsServer() {
        if (geteuid() != 0) {
            why_not_ = "the print server of this test must run as root";
            return;
        }
        if (access("/usr/sbin/cupsd", X_OK) != 0 || access("/usr/lib/cups/backend/cups-pdf", F_OK) != 0) {
            why_not_ = "cupsd or the cups-pdf backend is not installed";
            return;
        }
        // The folder is created only after both checks pass, so out_dir() and logs() dereference a
        // null dir_ when why_not_ is set; SetUp skips every test in that case.
        dir_ = std::make_unique<test::TempDir>();
        const std::string d = dir_->path();
        // Filters run as lp: the folders they read must be reachable.
        chmod(d.c_str(), 0755);
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out", "pdf-spool"})
            std::filesystem::create_directory(d + "/" + sub);
        // The server runs as lp (User/Group in cups-files.conf), so these folders are owned by
        // group lp and made group-writable; the sticky bit 01000 stops one user removing another's
        // files.
        for (const char* sub : {"spool", "tmp"}) {
            run("chown root:lp " + quote(d + "/" + sub));
            chmod((d + "/" + sub).c_str(), 01770);
        }
        socket_ = d + "/cups.sock";
        std::ofstream(d + "/cupsd.conf") << "Listen " << socket_ << "\n"
                                         << "LogLevel info\nWebInterface No\nBrowsing No\n"
                                            "BrowseLocalProtocols none\nDefaultAuthType None\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
        std::ofstream(d + "/cups-files.conf")
            << "ServerRoot " << d << "\nRequestRoot " << d << "/spool\nCacheDir " << d
            << "/cache\nStateDir " << d << "/state\nTempDir " << d << "/tmp\nAccessLog " << d
            << "/log/access_log\nErrorLog " << d << "/log/error_log\nPageLog " << d
            << "/log/page_log\nPrintcap " << d << "/printcap\nUser lp\nGroup lp\n";
        // The pid keeps the config name unique per process; the device URI cups-pdf:/<instance>
        // given to lpadmin below names the same instance, so cups-pdf reads this file.
        instance_ = "tarvextest" + std::to_string(getpid());
        const std::string etc_cups = d + "/etc-cups";
        // Copying the existing /etc/cups first keeps its files visible once the copy is
        // bind-mounted over it; errors are hidden, and the next line creates the folder if
        // /etc/cups was absent.
        run("cp -a /etc/cups/. " + quote(etc_cups) + " 2>/dev/null");
        std::filesystem::create_directories(etc_cups);
        std::ofstream(etc_cups + "/cups-pdf-" + instance_ + ".conf") << "Out " << d << "/out\nAnonDirName " << d << "/out\nLabel 0\n"
                                 << "TitlePref 1\nLog " << d << "/log\nSpool " << d
                                 << "/pdf-spool\nGrp lp\n";

        pid_ = fork();
        if (pid_ == 0) {
            // A new session detaches cupsd from the test's terminal and process group.
            setsid();
            // The server ends with the test process, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string log = d + "/log/cupsd.out";
            // Both streams go to one file; stderr opens in append mode so it does not truncate
            // what stdout writes.
            freopen(log.c_str(), "w", stdout);
            freopen(log.c_str(), "a", stderr);
            // The private /etc/cups, seen by the server and its backends only.
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount(etc_cups.c_str(), "/etc/cups", nullptr, MS_BIND, nullptr) != 0) {
                std::perror("a private /etc/cups for the print server");
                _exit(126);
            }
            const std::string conf = d + "/cupsd.conf", files = d + "/cups-files.conf";
            // -f keeps cupsd in the foreground, so pid_ stays the server's own pid for kill and
            // waitpid; 127 marks a failed exec.
            execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr);
            _exit(127);
        }
        if (!wait_for_socket()) {
            why_not_ = "cupsd did not start: " + test::read_text(d + "/log/error_log") +
                       test::read_text(d + "/log/cupsd.out");
            return;
        }
        // With CUPS_SERVER set to the socket, every libcups call in this process that uses
        // CUPS_HTTP_DEFAULT, print_report included, reaches this server.
        setenv("CUPS_SERVER", socket_.c_str(), 1);
        const std::string host = " -h " + quote(socket_);
        // Poppler's PostScript keeps the fonts of our PDF, so the text of the
        // printed file can be read back (Ghostscript's turns it into shapes).
        const auto added = run("lpadmin" + host + " -p PDF -E -v cups-pdf:/" + instance_ +
                               " -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftops 2>&1");
        const auto made_default = run("lpadmin" + host + " -d PDF 2>&1");
        if (added.exit_code != 0 || made_default.exit_code != 0)
            setup_error_ = "lpadmin failed: " + added.output + made_default.output;
    }

    ~CupsServer() {
        // pid_ is -1 when the fork's child was already reaped by wait_for_socket, so a finished
        // server is never signalled or waited for twice.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status;
            waitpid(pid_, &status, 0);
        }
    }

    const std::string& why_not() const { return why_not_; }
    const std::string& setup_error() const { return setup_error_; }
    std::string out_dir() const { return dir_->path() + "/out"; }
    std::string host_option() const { return " -h " + quote(socket_); }
    std::string logs() const {
        return test::read_text(dir_->path() + "/log/error_log") +
               test::read_text(dir_->path() + "/log/cups-pdf-PDF_log");
    }

    //! The PDF cups-pdf wrote for a job, waiting up to 60 s for it.
    std::string wait_for_output(int job) const {
        // The name must end in "job_<id>.pdf": for job 7 the suffix is "job_7.pdf", which
        // "job_17.pdf" does not end with. A match counts only once the server reports the job
        // completed, so a file still being written is not returned; after 600 × 100 ms it returns
        // an empty string.
        const std::string suffix = "job_" + std::to_string(job) + ".pdf";
        for (int i = 0; i < 600; ++i) {
            for (const auto& e : std::filesystem::directory_iterator(out_dir())) {
                const std::string name = e.path().filename().string();
                if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                    job_completed(job))
                    return e.path().string();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    static bool job_completed(int job) {
        cups_job_t* jobs = nullptr;
        // Only completed jobs on PDF are listed; with no jobs or an error n is not positive, the
        // loop doesn't run and the result is false.
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "PDF", 0, CUPS_WHICHJOBS_COMPLETED);
        bool done = false;
        for (int i = 0; i < n; ++i) done |= jobs[i].id == job && jobs[i].state == IPP_JSTATE_COMPLETED;
        cupsFreeJobs(n, jobs);
        return done;
    }

    //! The job's "copies" attribute as the server holds it (0 when missing).
    static int job_copies(int job) {
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        // The job is named by its number in the URI; the request itself travels over the
        // CUPS_HTTP_DEFAULT connection to the test's socket.
        const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
        int copies = 0;
        // Stays 0 when the response has no integer copies attribute.
        if (ipp_attribute_t* a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER)) copies = ippGetInteger(a, 0);
        ippDelete(response);
        return copies;
    }

    static std::string job_title(int job) {
        cups_job_t* jobs = nullptr;
        // All jobs, pending ones included, so the title can be checked right after submission; an
        // empty string means no job had that id.
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "PDF", 0, CUPS_WHICHJOBS_ALL);
        std::string title;
        for (int i = 0; i < n; ++i)
            if (jobs[i].id == job) title = jobs[i].title;
        cupsFreeJobs(n, jobs);
        return title;
    }

private:
    bool wait_for_socket() {
        // Up to 100 tries 100 ms apart, about 10 s. Each try first checks, without blocking,
        // whether the child has exited, since a dead server would otherwise cost the full wait.
        for (int i = 0; i < 100; ++i) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // snprintf cuts the path to fit sun_path, which holds about a hundred bytes.
            std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_.c_str());
            const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            close(fd);
            if (ok) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::unique_ptr<test::TempDir> dir_;
    std::string socket_, instance_, why_not_, setup_error_;
    pid_t pid_ = -1;
};

// One server for the suite: libcups keeps its server and connection for the
// life of the process.
class Printing : public ::testing::Test {
protected:
    // A single server for the suite, since libcups keeps its server choice and connection for the
    // whole process.
    static void SetUpTestSuite() { server_ = new CupsServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A missing prerequisite skips the test; a failed lpadmin fails it in the assertion below.
        if (!server_->why_not().empty()) GTEST_SKIP() << server_->why_not();
        ASSERT_EQ(server_->setup_error(), "");
    }
    static CupsServer* server_;
};
CupsServer* Printing::server_ = nullptr;

// Each line becomes an Arial 14 text item 400 × 20 at x 60, 24 points below the last: lines at y
// 60, 84, 108.
PreparedReport report_of(const std::string& name, const std::vector<std::string>& lines) {
    PreparedReport r;
    r.document_name = name;
    Page page;
    double y = 60;
    for (const std::string& line : lines) {
        page.items.push_back(test::text(60, y, 400, 20, line, "Arial", 14));
        y += 24;
    }
    r.pages.push_back(page);
    return r;
}

TEST_F(Printing, ListsThePrintersOfTheServer) {
    EXPECT_EQ(printer_names(), std::vector<std::string>{"PDF"});
    EXPECT_EQ(default_printer(), "PDF");
    EXPECT_TRUE(printer_exists("PDF"));
    // Lookup by name ignores case: "pdf" finds the queue PDF.
    EXPECT_TRUE(printer_exists("pdf"));
    EXPECT_FALSE(printer_exists("NoSuchPrinter"));
    EXPECT_FALSE(printer_exists(""));
}

TEST_F(Printing, JobIsTitledByTheDocumentAndPrintsItsText) {
    const PreparedReport r = report_of("报告单 S12", {"Laboratory report S12", "Result 5.6 g/L"});
    // An empty printer name sends the job to the default printer PDF, and an empty title leaves
    // the document name as the job title.
    const int job = print_report(r, PrintOptions{"", "", 1});
    ASSERT_GT(job, 0);
    EXPECT_EQ(CupsServer::job_title(job), "报告单 S12");
    const std::string pdf = server_->wait_for_output(job);
    ASSERT_FALSE(pdf.empty()) << server_->logs();
    // The trailing "-" makes pdftotext write the text to stdout.
    const std::string text = run("pdftotext " + quote(pdf) + " -").output;
    EXPECT_NE(text.find("Laboratory report S12"), std::string::npos) << text;
    EXPECT_NE(text.find("Result 5.6 g/L"), std::string::npos) << text;
}

TEST_F(Printing, CopiesReachThePrinter) {
    const PreparedReport r = report_of("copies", {"Copy test"});
    // A non-empty title option replaces the document name as the job title, as the last check
    // shows.
    const int job = print_report(r, PrintOptions{"PDF", "two copies", 2});
    const std::string pdf = server_->wait_for_output(job);
    ASSERT_FALSE(pdf.empty()) << server_->logs();
    // The virtual printer writes one file whatever the count; the job on the
    // server carries it.
    EXPECT_EQ(CupsServer::job_copies(job), 2);
    EXPECT_NE(run("pdftotext " + quote(pdf) + " -").output.find("Copy test"), std::string::npos);
    EXPECT_EQ(CupsServer::job_title(job), "two copies");
}

TEST_F(Printing, FailuresCarryTheServerMessage) {
    const PreparedReport r = report_of("x", {"x"});
    EXPECT_ERROR(print_report(r, PrintOptions{"NoSuchPrinter", "", 1}),
                 ::testing::AllOf(tarvex::test::MessageHas("NoSuchPrinter"), tarvex::test::MessageHas("not known")))
        << "a job for an unknown printer was accepted";
    // A queue that rejects jobs: the message is the server's own.
    ASSERT_EQ(run("cupsreject" + server_->host_option() + " PDF").exit_code, 0);
    EXPECT_ERROR(print_report(r, PrintOptions{"PDF", "", 1}), tarvex::test::MessageHas("not accepting jobs"))
        << "a job for a rejecting printer was accepted";
    ASSERT_EQ(run("cupsaccept" + server_->host_option() + " PDF").exit_code, 0);
    // Zero copies and a report with no pages are both refused with Error.
    EXPECT_THROW(print_report(r, PrintOptions{"PDF", "", 0}), Error);
    EXPECT_THROW(print_report(PreparedReport{}, PrintOptions{"PDF", "", 1}), Error);
}

}  // namespace
}  // namespace tarvex::engine
