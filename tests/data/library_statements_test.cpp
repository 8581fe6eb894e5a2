// Every statement the library sends (tests/sample/library_statements.txt),
// run through the data layer's own connection and queries against the sample
// laboratory database: the T-SQL forms, the bound parameters and the answers
// the library relies on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "../sample/statement_list.h"
#include "data/connection.h"
#include "data/query.h"
#include "platform/error.h"

using namespace tarvex::data;
using tarvex::sample_test::LibraryStatement;
namespace fs = std::filesystem;

namespace {

const std::string kDbPath = std::string(TARVEX_BINARY_DIR) + "/sample/lis.db";
const std::string kStatements = std::string(TARVEX_SOURCE_DIR) + "/tests/sample/library_statements.txt";

// How the entry's parameter values are bound. The lookup helper passes its
// value as text; a query whose parameter has a numeric type (a report number,
// a style id) gets a number. A statement must answer the same either way.
enum class BindAs { Text, Integer, Decimal };

const char* bind_name(BindAs b) {
    switch (b) {
        case BindAs::Text: return "text";
        case BindAs::Integer: return "integer";
        case BindAs::Decimal: return "decimal";
    }
    return "?";
}

// A whole number as a lookup value (report numbers, unit and style ids);
// "0101" is a user number, text with a leading zero, never a number.
bool is_number_value(const std::string& v) {
    if (v.empty() || v.size() > 15 || v[0] == '0') return false;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

Value bound_value(const std::string& text, BindAs as) {
    if (as == BindAs::Text || !is_number_value(text)) return Value::text(text);
    const std::int64_t n = std::stoll(text);
    return as == BindAs::Integer ? Value::integer(n) : Value::decimal(Decimal{n * Decimal::kScale});
}

struct Case {
    LibraryStatement statement;
    BindAs bind = BindAs::Text;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.statement.title << " (" << bind_name(c.bind) << ")"; }

std::vector<Case> all_cases() {
    std::vector<LibraryStatement> list;
    try {
        list = tarvex::sample_test::read_library_statements(kStatements);
    } catch (const std::exception&) {
        return {};  // the reader's own test reports the fault
    }
    std::vector<Case> out;
    for (const auto& s : list) {
        out.push_back({s, BindAs::Text});
        bool numeric = false;
        for (const auto& [name, value] : s.binds) numeric = numeric || is_number_value(value);
        if (numeric) {
            out.push_back({s, BindAs::Integer});
            out.push_back({s, BindAs::Decimal});
        }
    }
    return out;
}

// A private copy of the sample database for a statement that writes.
class DbCopy {
public:
    DbCopy() {
        std::string tmpl = (fs::temp_directory_path() / "tarvex-stmt-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        path_ = (dir_ / "lis.db").string();
        fs::copy_file(kDbPath, path_);
    }
    ~DbCopy() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    DbCopy(const DbCopy&) = delete;
    DbCopy& operator=(const DbCopy&) = delete;
    const std::string& path() const { return path_; }

private:
    fs::path dir_;
    std::string path_;
};

TEST(LibraryStatementCases, CoverEveryEntryAndBindReportNumbersEachWay) {
    const auto list = tarvex::sample_test::read_library_statements(kStatements);
    const auto cases = all_cases();
    ASSERT_GE(list.size(), 45u);
    std::size_t text_cases = 0, report_number_cases = 0;
    for (const auto& c : cases) {
        text_cases += c.bind == BindAs::Text;
        for (const auto& [name, value] : c.statement.binds)
            if (c.bind != BindAs::Text && value.size() == 10 && is_number_value(value)) ++report_number_cases;
    }
    EXPECT_EQ(text_cases, list.size());
    // Result rows (vw_result, vw_germresult, the fallback procedure), result
    // groups, pictures, the header view: each bound as integer and decimal.
    EXPECT_GE(report_number_cases, 2u * 10);
    EXPECT_FALSE(is_number_value("0101"));
    EXPECT_TRUE(is_number_value("2612010001"));
}

class LibraryStatementTest : public ::testing::TestWithParam<Case> {};

TEST_P(LibraryStatementTest, AnswersThroughTheDataLayer) {
    const LibraryStatement& s = GetParam().statement;
    const BindAs as = GetParam().bind;
    std::optional<DbCopy> copy;  // statements that write must not touch the shared build output
    if (s.writes) copy.emplace();
    Connection conn;
    conn.set_connection_string("Provider=SQLite;Data Source=" + (copy ? copy->path() : kDbPath));
    conn.open();

    Query q(s.title, &conn);
    q.set_param_check(s.param_check);
    q.set_sql(s.sql);
    if (s.param_check) {
        // Every parameter of the text is one the entry binds, and no other.
        ASSERT_EQ(q.param_count(), static_cast<int>(s.binds.size())) << s.sql;
        for (const auto& [name, value] : s.binds) q.set_param(name, bound_value(value, as));
    } else {
        ASSERT_TRUE(s.binds.empty()) << "parameter values for a text sent unchanged";
        EXPECT_EQ(q.param_count(), 0);
    }

    if (s.writes) {
        std::int64_t changed = 0;
        ASSERT_NO_THROW(changed = q.execute()) << s.sql;
        EXPECT_GT(changed, 0) << "changed nothing";
        return;
    }
    try {
        q.open();
    } catch (const tarvex::Error& e) {
        FAIL() << e.what() << "\n" << s.sql;
    }
    for (const auto& c : s.columns) EXPECT_GE(q.field_index(c), 0) << "no column " << c;
    if (s.rows) {
        EXPECT_EQ(q.record_count(), *s.rows);
    }
    if (s.first) {
        q.first();
        ASSERT_FALSE(q.eof());
        ASSERT_GT(q.field_count(), 0);
        EXPECT_EQ(q.value(0).to_text(), *s.first);
    }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (char c : info.param.statement.title) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + bind_name(info.param.bind);
}

INSTANTIATE_TEST_SUITE_P(Statements, LibraryStatementTest, ::testing::ValuesIn(all_cases()), case_name);

}  // namespace
