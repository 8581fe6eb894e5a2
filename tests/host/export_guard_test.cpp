/*
 * Tests the wrappers that stand between each exported function and the host. guarded runs a body
 * and turns any thrown exception into the given failure value, handing the message to a reporter
 * whose own exceptions are swallowed. guarded_text does the same for text: it converts the UTF-8
 * result into the host's code page and keeps it in a ResultBuffer owned by one export.
 * guarded_export adds one print-log line per failure and refuses a nested call on the same thread.
 * text_arg converts host text to UTF-8.
 */
#include "host/export_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "../support/temp_dir.h"
#include "host/lifecycle.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "report/dm_main.h"

using tarvex::host::guarded;
using tarvex::host::guarded_export;
using tarvex::host::guarded_text;
using tarvex::host::ResultBuffer;

namespace {

// 中文 in GBK and in UTF-8.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "中文";

class ExportGuard : public ::testing::Test {
protected:
    // Clearing the variable puts every test on the default code page, under which kUtf8 converts
    // to kGbk; the code-page test that sets it also unsets it.
    void SetUp() override { unsetenv("TARVEX_CODEPAGE"); }
};

TEST_F(ExportGuard, EveryKindOfExceptionBecomesTheFailureValue) {
    std::string reported;
    // The reporter keeps only the latest message, so each check below sees the message of the call
    // just before it.
    auto record = [&](const std::string& m) { reported = m; };

    // The error's own code, -9, is not the result: the failure value the caller passed is
    // returned.
    EXPECT_EQ(guarded(-1, [] () -> int { throw tarvex::Error("no database", -9); }, record), -1);
    EXPECT_EQ(reported, "no database");
    EXPECT_EQ(guarded(-4, [] () -> int { throw std::out_of_range("index 7"); }, record), -4);
    EXPECT_EQ(reported, "index 7");
    EXPECT_EQ(guarded(0.0, [] () -> double { throw std::bad_alloc(); }, record), 0.0);
    EXPECT_EQ(reported, std::bad_alloc().what());
    // A thrown value that is no exception still reaches the reporter, as the fixed text "unknown
    // error".
    EXPECT_EQ(guarded(-1, [] () -> int { throw 42; }, record), -1);
    EXPECT_EQ(reported, "unknown error");
}

TEST_F(ExportGuard, ValueOfABodyThatSucceedsPassesThrough) {
    bool told = false;
    // On success the reporter is never called.
    EXPECT_EQ(guarded(-1, [] { return 17; }, [&](const std::string&) { told = true; }), 17);
    EXPECT_FALSE(told);
}

TEST_F(ExportGuard, FailingErrorReporterIsSwallowed) {
    // A reporter that throws must not let its exception escape; the guard still returns its
    // failure value.
    auto broken_log = [](const std::string&) { throw std::runtime_error("log folder gone"); };
    EXPECT_EQ(guarded(-5, [] () -> int { throw std::runtime_error("x"); }, broken_log), -5);
    ResultBuffer buffer;
    EXPECT_STREQ(guarded_text(buffer, "failed", [] () -> std::string { throw 1; }, broken_log),
                 "failed");
}

TEST_F(ExportGuard, TextResultIsConvertedToTheCodePage) {
    ResultBuffer buffer;
    EXPECT_EQ(std::string(guarded_text(buffer, "", [] { return kUtf8; })), kGbk);
    // The failure text is converted like a result, so the host receives it in its code page too.
    EXPECT_EQ(std::string(guarded_text(buffer, "无效", [] () -> std::string {
                  throw tarvex::Error("bad");
              })),
              tarvex::host::text_result("无效"));
}

TEST_F(ExportGuard, TextStaysValidUntilTheSameExportIsCalledAgain) {
    ResultBuffer first_export, second_export;
    const char* a = guarded_text(first_export, "", [] { return std::string("A1"); });
    const char* b = guarded_text(second_export, "", [] { return std::string(5000, 'b'); });
    // Another export's calls, including failing ones, leave the text alone.
    guarded_text(second_export, "x", [] () -> std::string { throw 0; });
    EXPECT_STREQ(a, "A1");
    EXPECT_STREQ(first_export.c_str(), "A1");

    // After first_export is used again, only a2 is read: a is promised only until that export's
    // next call.
    const char* a2 = guarded_text(first_export, "", [] { return std::string(3000, 'z'); });
    EXPECT_EQ(std::string(a2), std::string(3000, 'z'));
    EXPECT_STREQ(second_export.c_str(), "x");
    (void)b;
}

TEST_F(ExportGuard, LongTextIsKeptWhole) {
    ResultBuffer buffer;
    std::string text;
    // 2000 pieces of one character plus 1 to 4 digits: 6890 digits, so 12890 bytes of UTF-8 and
    // 10890 in GBK. The round trip shows that nothing was cut.
    for (int i = 0; i < 2000; ++i) text += "行" + std::to_string(i);
    const char* p = guarded_text(buffer, "", [&] { return text; });
    EXPECT_EQ(tarvex::platform::to_utf8(p), text);
}

// One guard per export: a failure anywhere inside it is one print-log line
// naming the export. An export asked for on a thread that is inside one (a
// host calling from a window of a running export) is refused at once with its
// failure value, instead of waiting for itself or running inside the other.
TEST_F(ExportGuard, AFailureIsOneLogLineAndANestedCallIsRefused) {
    tarvex::test::TempDir dir;
    // LOGPATH sends the print log into the temporary folder, so the file read below holds only
    // this test's lines.
    ASSERT_EQ(tarvex::host::EnsureDataModule().SetSysParams("<LOGPATH>" + dir.path() + "</LOGPATH>"), 0);
    using tarvex::report::Tdmd_main;

    EXPECT_EQ(guarded_export("f_outer", -1, [](Tdmd_main&) -> int { throw tarvex::Error("no database"); }), -1);
    bool inner_ran = false;
    EXPECT_EQ(guarded_export("f_outer", -1,
                             [&](Tdmd_main&) {
                                 // Same thread, export still running: the inner guard returns -7
                                 // without running its body. The outer body returns that -7
                                 // normally, so the outer guard passes it on and logs nothing.
                                 return guarded_export("f_inner", -7, [&](Tdmd_main&) {
                                     inner_ran = true;
                                     return 0;
                                 });
                             }),
              -7);
    EXPECT_FALSE(inner_ran);
    // The lock is free again for the next call.
    EXPECT_EQ(guarded_export("f_outer", -1, [](Tdmd_main&) { return 5; }), 5);

    // The log is written in the code page and converted back to UTF-8 for comparing.
    const std::string log = tarvex::platform::to_utf8(tarvex::test::read_file(dir / "打印日志.LOG"));
    EXPECT_NE(log.find("  f_outer调用失败:no database\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  f_inner调用失败:an export was called while an export of the same thread is still running"),
              std::string::npos)
        << log;
    // No f_outer line after the f_inner line. The outer call that passed on -7 and the call that
    // returned 5 wrote nothing.
    EXPECT_EQ(log.find("f_outer", log.find("f_inner")), std::string::npos) << log;
}

TEST_F(ExportGuard, TextArgumentsComeInTheCodePage) {
    // A null pointer and an empty text both give an empty string.
    EXPECT_EQ(tarvex::host::text_arg(nullptr), "");
    EXPECT_EQ(tarvex::host::text_arg(""), "");
    EXPECT_EQ(tarvex::host::text_arg(kGbk.c_str()), kUtf8);
    setenv("TARVEX_CODEPAGE", "65001", 1);
    // With code page 65001 the host's bytes are already UTF-8 and pass unchanged.
    EXPECT_EQ(tarvex::host::text_arg(kUtf8.c_str()), kUtf8);
    unsetenv("TARVEX_CODEPAGE");
}

}  // namespace
