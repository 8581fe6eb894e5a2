// The recovery paths of the print bookkeeping, on the real code: the nth
// database step (prepare, step, fetch, begin, commit) of an operation fails,
// for n = 1, 2, ... until a run reaches no fault. After every run the answer
// is the documented one, the print log says what failed, and the database
// holds all of the operation or none of it: print counters, print-record
// rows, sequence values and the script version move together. On the
// embedded database, and through ODBC with the SQLite driver on the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../support/odbc_driver.h"
#include "dm_fixture.h"
#include "lab_fixture.h"
#include "report/codes.h"

namespace tarvex::report {
namespace {

const std::string kReport = "2612010002";

// An operation that takes more steps than this would not end.
constexpr int kMostSteps = 400;

enum class Backend { Embedded, Odbc };

std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Embedded ? "Embedded" : "OdbcSqliteDriver";
}

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// What a print of the report left in the database.
struct PrintState {
    std::string counters;  // Print_Count/exprint_count
    std::string last_print;
    int rows = 0;          // its print-record rows
    std::string sequence;  // now_val of the print-record keys
    bool operator==(const PrintState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PrintState& s) {
    return out << s.counters << " " << s.last_print << " rows " << s.rows << " key " << s.sequence;
}

class RecoveryPaths : public test::LabDb, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        test::LabDb::SetUp();
        if (GetParam() == Backend::Odbc) {
            const std::string driver = test::odbc_driver_path("libsqlite3odbc.so");
            ASSERT_FALSE(driver.empty()) << "libsqliteodbc is not installed";
            dm->con_main.set_connection_string("Provider=MSDASQL;Driver=" + driver + ";Database=" + db_path +
                                               ";LoadExt=" TARVEX_GETDATE_EXTENSION);
            dm->con_main.open();
        }
    }

    bool embedded() const { return GetParam() == Backend::Embedded; }

    //! Runs `operation` with its nth database step failing, for n = 1, 2, ...
    //! until a run reaches no fault; `check` sees every run, told whether its
    //! fault was reached.
    void sweep(const std::function<void()>& operation, const std::function<void(bool reached)>& check) {
        for (int n = 1; n <= kMostSteps; ++n) {
            SCOPED_TRACE("failing step " + std::to_string(n));
            if (!dm->con_main.connected()) dm->con_main.open();
            dm->con_main.inject_fault(n);
            operation();
            const bool reached = !dm->con_main.fault_pending();
            if (dm->con_main.connected()) dm->con_main.inject_fault(0);
            check(reached);
            EXPECT_FALSE(dm->con_main.in_transaction());
            if (!reached || HasFatalFailure()) return;
        }
        ADD_FAILURE() << "no run got past its fault";
    }

    //! The print-log lines written since the last call.
    std::vector<std::string> new_log_lines() {
        std::vector<std::string> all = test::log_texts(dir / "打印日志.LOG");
        const std::size_t from = std::min(seen_lines_, all.size());
        seen_lines_ = all.size();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }

    PrintState print_state() const {
        PrintState s;
        s.counters = scalar("select Print_Count || '/' || exprint_count from lab_report where reportid = " + kReport);
        s.last_print = scalar("select ifnull(LastPrint_DT, 'null') from lab_report where reportid = " + kReport);
        s.rows = std::stoi(scalar("select count(*) from lab_reportlog where ReportID = " + kReport));
        s.sequence = scalar("select now_val from SYS_SEQUENCE where SEQ_CODE = 'TB_lab_reportlog'");
        return s;
    }

    //! A print of the report recorded on the embedded backend (its T-SQL runs
    //! there whatever the connection under test).
    Tdmd_main::RecordedPrint record_print() {
        const std::string connection = dm->con_main.connection_string();
        dm->con_main.set_connection_string(connection_string);
        dm->con_main.open();
        Tdmd_main::RecordedPrint recorded;
        EXPECT_EQ(dm->RecordPrint(kReport, "AUTOPRINT", &recorded), rcOk);
        EXPECT_NE(recorded.log_id, 0);
        dm->con_main.set_connection_string(connection);
        dm->con_main.open();
        new_log_lines();
        return recorded;
    }

private:
    std::size_t seen_lines_ = 0;
};

// The print record (f_kovexupdatereport): a failure before the counters are
// raised answers -1, one at the record row or the commit -2, with nothing
// written either way; a failure in the header read after the commit leaves
// the recorded print and its answer 0.
TEST_P(RecoveryPaths, RecordPrintWritesAllOrNothingAtEveryStep) {
    struct Outcome {
        std::string line;  // how its print-log line starts
        int answer;
        bool key_drawn;
        bool recorded;
    };
    const std::vector<Outcome> outcomes = {
        {"获取ID号失败,原因:injected fault at ", rcFailed, false, false},
        {"更新标本打印状态失败,错误信息:injected fault at ", rcFailed, true, false},
        {"记录打印日志失败,错误信息:injected fault at ", rcLogInsertFailed, true, false},
        {"获取报告单查询错误,语句:EXEC SP_LIS_GETREPORTINFO :id 错误原因:injected fault at ", rcOk, true, true},
    };
    std::set<std::string> seen;
    PrintState before;
    int answer = 0;
    const auto expect_state = [&](bool key_drawn, bool recorded) {
        PrintState expected = before;
        if (key_drawn) expected.sequence = std::to_string(std::stoll(before.sequence) + 1);
        const PrintState after = print_state();
        if (recorded) {
            expected.counters = std::to_string(std::stoi(before.counters) + 1) + "/" +
                                std::to_string(std::stoi(before.counters.substr(before.counters.find('/') + 1)) + 1);
            expected.rows = before.rows + 1;
            expected.last_print = after.last_print;
            EXPECT_NE(after.last_print, "null");
            EXPECT_EQ(scalar("select count(*) from lab_reportlog where Rpt_LogID = " + after.sequence), "1");
        }
        EXPECT_EQ(after, expected);
    };
    sweep(
        [&] {
            before = print_state();
            answer = dm->RecordPrint(kReport, "AUTOPRINT");
        },
        [&](bool reached) {
            const std::vector<std::string> lines = new_log_lines();
            if (!reached) {
                if (embedded()) {
                    EXPECT_EQ(answer, rcOk);
                    EXPECT_TRUE(lines.empty()) << lines.front();
                    expect_state(true, true);
                } else {
                    // The SQLite driver does not parse the counters' T-SQL
                    // (isnull): unfaulted, the record fails at its update.
                    EXPECT_EQ(answer, rcFailed);
                    ASSERT_EQ(lines.size(), 1u);
                    EXPECT_TRUE(starts_with(lines[0], "更新标本打印状态失败,错误信息:")) << lines[0];
                    EXPECT_NE(lines[0].find("isnull"), std::string::npos) << lines[0];
                    expect_state(true, false);
                }
                return;
            }
            ASSERT_LE(lines.size(), 1u);
            if (lines.empty()) {
                // A failed probe of the connection before the header read,
                // mended by the reopen.
                EXPECT_EQ(answer, rcOk);
                expect_state(true, true);
                return;
            }
            const auto outcome = std::find_if(outcomes.begin(), outcomes.end(),
                                              [&](const Outcome& o) { return starts_with(lines[0], o.line); });
            ASSERT_NE(outcome, outcomes.end()) << lines[0];
            seen.insert(outcome->line);
            EXPECT_EQ(answer, outcome->answer) << lines[0];
            expect_state(outcome->key_drawn, outcome->recorded);
        });
    // Every way of failing was met.
    const std::size_t ways = embedded() ? outcomes.size() : 2;
    for (std::size_t i = 0; i < ways; ++i) EXPECT_EQ(seen.count(outcomes[i].line), 1u) << outcomes[i].line;
}

// Taking back a print that then failed: a failure at any step changes
// nothing and says so; the take-back that goes through removes the row and
// lowers the counters, and says so.
TEST_P(RecoveryPaths, TakeBackUndoesAllOrNothingAtEveryStep) {
    const PrintState unprinted = print_state();
    const Tdmd_main::RecordedPrint recorded = record_print();
    const PrintState printed = print_state();
    ASSERT_EQ(printed.rows, unprinted.rows + 1);
    PrintState taken_back = unprinted;
    taken_back.sequence = printed.sequence;  // a drawn key stays spent
    int failures = 0;
    bool answer = false;
    sweep([&] { answer = dm->TakeBackPrint(recorded, kReport, -10); },
          [&](bool reached) {
              const std::vector<std::string> lines = new_log_lines();
              ASSERT_EQ(lines.size(), 1u);
              EXPECT_EQ(answer, !reached);
              if (answer) {
                  EXPECT_EQ(lines[0], "打印失败,已撤销打印记录,报告单号:2612010002 返回值:-10");
                  EXPECT_EQ(print_state(), taken_back);
              } else {
                  ++failures;
                  EXPECT_TRUE(starts_with(lines[0], "撤销打印记录失败,报告单号:2612010002 错误信息:injected fault at "))
                      << lines[0];
                  EXPECT_EQ(print_state(), printed);
              }
          });
    EXPECT_GE(failures, 4);  // begin, the delete, the update, the commit at least
}

// A sequence draw (f_getnextseq) answers the new value or -1 with its log
// line, and the sequence moves only with a value answered: for a code that
// has its row and for one that does not yet.
TEST_P(RecoveryPaths, SequenceDrawsAllOrNothingAtEveryStep) {
    for (const std::string code : {"TB_lab_reportlog", "NEW_CODE"}) {
        SCOPED_TRACE(code);
        const auto now_val = [&] { return scalar("select now_val from SYS_SEQUENCE where SEQ_CODE = '" + code + "'"); };
        std::string before;
        std::int64_t answer = 0;
        int failures = 0;
        sweep(
            [&] {
                before = now_val();
                answer = dm->NextSequenceValue(code, 5);
            },
            [&](bool reached) {
                const std::vector<std::string> lines = new_log_lines();
                if (!reached) {
                    const std::int64_t expected = before.empty() ? 5 : std::stoll(before) + 5;
                    EXPECT_EQ(answer, expected);
                    EXPECT_EQ(now_val(), std::to_string(expected));
                    EXPECT_TRUE(lines.empty()) << lines.front();
                    return;
                }
                ++failures;
                EXPECT_EQ(answer, -1);
                EXPECT_EQ(now_val(), before);
                ASSERT_EQ(lines.size(), 1u);
                EXPECT_TRUE(starts_with(lines[0], "获取ID号失败,原因:injected fault at ")) << lines[0];
            });
        EXPECT_GE(failures, 4);  // begin, the update, the read or insert, the commit at least
    }
}

// The database scripts: a section and its version number go in together.
// A failing section answers 0 with its log line; a failure reading or
// saving the version option reaches the caller (the connect logs it); what
// is recorded is always the sections that ran whole, and nothing of the next.
TEST_P(RecoveryPaths, ScriptSectionsGoInWholeOrNotAtEveryStep) {
    test::write_file(dir / "REPORT_SQL.QOXASQL",
                     platform::from_utf8("[1]\r\ncreate table ran(n int);\r\ninsert into ran values (1);\r\n"
                                         "[2]\r\ninsert into ran values (2);\r\n"
                                         "[3]\r\ncreate table made_by_three(x int);\r\ninsert into ran values (3);\r\n"
                                         "insert into ran values (30);\r\n"
                                         "[4]\r\ninsert into ran values (4);\r\n"));
    // What the sections leave, by the version recorded.
    const std::string ran_by_version[] = {"<no table>", "1", "1,2", "1,2,3,30", "1,2,3,30,4"};
    const auto ran = [&] {
        if (scalar("select count(*) from sqlite_master where name = 'ran'") == "0") return std::string("<no table>");
        return scalar("select ifnull(group_concat(n, ','), '') from (select n from ran order by rowid)");
    };
    int answer = 0;
    std::string thrown;
    std::set<int> failed_sections;
    sweep(
        [&] {
            exec("drop table if exists ran; drop table if exists made_by_three; "
                 "delete from secoption where sysno = 'RPT' and optioncode = 'SQLVERS'");
            answer = -99;
            thrown.clear();
            try {
                answer = dm->UpdateDatabaseScripts(4);
            } catch (const std::exception& e) {
                thrown = e.what();
            }
        },
        [&](bool reached) {
            const std::string stored = scalar("select optionvalue from secoption where sysno = 'RPT' and optioncode = 'SQLVERS'");
            const int version = stored.empty() ? 0 : std::stoi(stored);
            ASSERT_GE(version, 0);
            ASSERT_LE(version, 4);
            EXPECT_EQ(ran(), ran_by_version[version]);
            EXPECT_EQ(scalar("select count(*) from sqlite_master where name = 'made_by_three'"), version >= 3 ? "1" : "0");
            const std::vector<std::string> lines = new_log_lines();
            if (!thrown.empty()) {
                EXPECT_TRUE(reached);
                EXPECT_LT(version, 4);
                EXPECT_TRUE(thrown.find("injected fault at ") != std::string::npos ||
                            thrown == "系统参数RPT/SQLVERS读取失败")
                    << thrown;
                ASSERT_LE(lines.size(), 1u);
                if (!lines.empty()) {
                    EXPECT_TRUE(starts_with(lines[0], "获取参数查询错误,语句:")) << lines[0];
                }
                return;
            }
            if (answer == 0) {
                EXPECT_TRUE(reached);
                ASSERT_EQ(lines.size(), 1u);
                const std::string tag = "[" + std::to_string(version + 1) + "]";
                EXPECT_TRUE(starts_with(lines[0], "更新报告脚本" + tag + "查询错误,语句:")) << lines[0];
                EXPECT_NE(lines[0].find("injected fault at "), std::string::npos) << lines[0];
                failed_sections.insert(version + 1);
                return;
            }
            // A failed probe outside a section, or a transaction that could
            // not begin (the section then runs as a plain batch), changes
            // nothing of the outcome.
            EXPECT_EQ(answer, 1);
            EXPECT_EQ(version, 4);
            EXPECT_TRUE(lines.empty()) << lines.front();
        });
    EXPECT_EQ(failed_sections, (std::set<int>{1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Backends, RecoveryPaths, ::testing::Values(Backend::Embedded, Backend::Odbc), backend_name);

}  // namespace
}  // namespace tarvex::report
