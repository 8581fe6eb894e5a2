// Checks the built sample laboratory database (build/sample/lis.db) against
// what the library reads from a laboratory database: tables, views and their
// column types, procedures, pictures and signatures, and the demo data the
// reports are meant to show. The statements the library sends run through the
// data layer in tests/data (library_statements_test.cpp); here the list is
// only read and checked against the procedures.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "statement_list.h"

namespace fs = std::filesystem;
using tarvex::sample_test::LibraryStatement;

namespace {

// The built sample database under the binary folder; every SampleDatabase test opens it read-only.
const std::string kDbPath = std::string(TARVEX_BINARY_DIR) + "/sample/lis.db";
const std::string kStatements = std::string(TARVEX_SOURCE_DIR) + "/tests/sample/library_statements.txt";

// Folds only ASCII A–Z; all other bytes, including the UTF-8 of Chinese names, pass unchanged. So
// "结果ID" and "结果id" compare equal, while Chinese text must match exactly.
std::string fold(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Owns one SQLite connection for its whole life and cannot be copied, so the handle is closed
// exactly once. A failed open does not throw; its message is kept in error(), which the fixture
// asserts empty.
class Db {
public:
    explicit Db(const std::string& path, bool read_only = true) {
        const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 usually hands back a handle even on failure, and that handle carries
            // the message; only when no handle could be allocated is there none, which is the
            // out-of-memory case.
            error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
        }
        // Tests running at once read the sample, which is in the write-ahead
        // log: the last reader's close briefly locks out one that opens.
        if (db_) sqlite3_busy_timeout(db_, 10000);
    }
    // sqlite3_close accepts a null handle, so a connection that never opened is closed without
    // harm.
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    sqlite3* get() const { return db_; }
    const std::string& error() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

// Prepares only the first statement of the text; whatever follows it is kept, trimmed, in tail(),
// so a text of two statements shows a non-empty tail.
class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql) {
        const char* tail = nullptr;
        rc_ = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st_, &tail);
        if (rc_ != SQLITE_OK) error_ = sqlite3_errmsg(db);
        // Trimming lets a trailing newline or blank after the one statement not count as a second
        // statement.
        if (tail) tail_ = tarvex::sample_test::trim_blanks(std::string(tail));
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    // Preparing a text that is empty or only a comment succeeds with no statement; ok() counts
    // that as a failure.
    bool ok() const { return rc_ == SQLITE_OK && st_ != nullptr; }
    const std::string& error() const { return error_; }
    const std::string& tail() const { return tail_; }
    sqlite3_stmt* get() const { return st_; }
    // True only when a row is ready; both the end of the rows and an error give false, so read
    // loops stop on either.
    bool step() { return sqlite3_step(st_) == SQLITE_ROW; }
    // A NULL column reads as the empty string.
    std::string text(int col) const {
        const unsigned char* t = sqlite3_column_text(st_, col);
        return t ? reinterpret_cast<const char*>(t) : std::string();
    }
    // Copies the blob's bytes. SQLite gives a null pointer for a NULL or zero-length blob, and
    // both come back as an empty vector.
    std::vector<unsigned char> blob(int col) const {
        const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st_, col));
        return p ? std::vector<unsigned char>(p, p + sqlite3_column_bytes(st_, col)) : std::vector<unsigned char>();
    }

private:
    sqlite3_stmt* st_ = nullptr;
    int rc_ = SQLITE_ERROR;
    std::string error_, tail_;
};

// Column names exactly as SQLite reports them, duplicates included.
std::vector<std::string> column_names(sqlite3_stmt* st) {
    std::vector<std::string> names;
    for (int i = 0; i < sqlite3_column_count(st); ++i) names.emplace_back(sqlite3_column_name(st, i));
    return names;
}

// Names the data layer gives the columns of an answer: a name that occurs a
// second time (letter case ignored) is known as NAME_1, a third time NAME_2.
std::vector<std::string> field_names(sqlite3_stmt* st) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const auto& n : column_names(st)) {
        std::string name = n;
        // The suffix is always added to the original name, not stacked. For "结果ID", "结果id",
        // "结果ID": the second folds like the first and becomes "结果id_1". The third tries "结果ID_1",
        // which folds like "结果id_1", so it becomes "结果ID_2".
        for (int k = 1; seen.count(fold(name)); ++k) name = n + "_" + std::to_string(k);
        seen.insert(fold(name));
        out.push_back(name);
    }
    return out;
}

// Case-insensitive for ASCII letters; the first match wins, and -1 means absent. Callers assert
// the index is at least 0 before using it.
int index_of(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (fold(names[i]) == fold(name)) return static_cast<int>(i);
    return -1;
}

// The first column of the first row as text. A failed prepare is reported as a test failure but
// the test goes on, and both that case and no row give "".
std::string query_text(sqlite3* db, const std::string& sql) {
    Stmt st(db, sql);
    EXPECT_TRUE(st.ok()) << sql << ": " << st.error();
    return st.ok() && st.step() ? st.text(0) : std::string();
}

// Answers -1 when there is no row, which a count of 0 never is, so the two cases stay apart.
long long query_int(sqlite3* db, const std::string& sql) {
    Stmt st(db, sql);
    EXPECT_TRUE(st.ok()) << sql << ": " << st.error();
    return st.ok() && st.step() ? sqlite3_column_int64(st.get(), 0) : -1;
}

// Collects the first column over all rows; duplicates collapse, and NULLs read as "".
std::set<std::string> query_set(sqlite3* db, const std::string& sql) {
    std::set<std::string> out;
    Stmt st(db, sql);
    EXPECT_TRUE(st.ok()) << sql << ": " << st.error();
    while (st.ok() && st.step()) out.insert(st.text(0));
    return out;
}

// Fields of a result row that come from the database, with the type the
// library declares for them ('D' decimal 15.0, '4' decimal 15.4, 'I' integer,
// 'T' text).
const std::vector<std::pair<std::string, char>> kResultFields = {
    {"结果ID", 'D'},     {"报告单号", 'D'},   {"报告单元ID", 'I'}, {"项目编号", 'T'},   {"项目ID", 'I'},
    {"数值结果", '4'},   {"文字结果", 'T'},   {"文字描述", 'T'},   {"结果1", 'T'},      {"结果2", 'T'},
    {"结果3", 'T'},      {"结果4", 'T'},      {"结果5", 'T'},      {"标志", 'T'},       {"危急值标志", 'T'},
    {"结果单位", 'T'},   {"参考范围", 'T'},   {"复查标志", 'T'},   {"复查前结果", 'T'}, {"项目代号", 'T'},
    {"名称", 'T'},       {"英文缩写", 'T'},   {"英文名称", 'T'},   {"报告代号", 'T'},   {"单位", 'T'},
    {"接口代号1", 'T'},  {"接口代号2", 'T'},  {"临床意义", 'T'},   {"项目类别", 'T'},   {"测试方法", 'T'},
    {"细菌标志", 'T'},   {"序号", 'I'},       {"分组序号", 'I'},   {"报告单ID", 'I'},   {"顺序", 'I'},
    {"仪器", 'T'},
};

// The sensitivity row adds these to the result fields (without 仪器).
const std::vector<std::pair<std::string, char>> kSensitivityFields = {
    {"结果id_1", 'D'},      {"细菌ID", 'I'},        {"细菌代号", 'T'},      {"药敏结果ID", 'D'},
    {"药敏id", 'I'},        {"药敏结果", 'T'},      {"药敏代号", 'T'},      {"专家结果", 'T'},
    {"MIC", 'T'},           {"RAD", 'T'},           {"药敏结果1", 'T'},     {"药敏结果2", 'T'},
    {"药敏结果3", 'T'},     {"药敏结果4", 'T'},     {"药敏结果5", 'T'},     {"药敏结果6", 'T'},
    {"结果标志", 'T'},      {"通道号", 'T'},        {"药敏序号", 'I'},      {"报告单号_1", 'D'},
    {"药敏名称", 'T'},      {"药敏英文", 'T'},      {"药敏浓度", 'T'},      {"血药浓度", 'T'},
    {"尿药浓度", 'T'},      {"用法1", 'T'},         {"用法2", 'T'},         {"用法3", 'T'},
    {"KB法耐药范围", 'T'},  {"KB法中介范围", 'T'},  {"KB法敏感范围", 'T'},  {"MIC法耐药范围", 'T'},
    {"MIC法敏感范围", 'T'}, {"药敏组", 'T'},        {"细菌结果1", 'T'},     {"细菌结果2", 'T'},
    {"细菌结果3", 'T'},     {"细菌结果4", 'T'},     {"细菌结果5", 'T'},
};

// The declared type of a column that is a plain column reference; text
// columns computed by an expression have none and are read by their value.
void expect_declared_type(sqlite3_stmt* st, int col, char kind, const std::string& name) {
    // SQLite gives a declared type only for a column that refers directly to a table column; an
    // expression gives null, which becomes "" here, and only the text kind accepts "".
    const char* decl = sqlite3_column_decltype(st, col);
    const std::string d = decl ? decl : "";
    switch (kind) {
        case 'D': EXPECT_EQ(d, "DECIMAL(15,0)") << name; break;
        case '4': EXPECT_EQ(d, "DECIMAL(15,4)") << name; break;
        case 'I': EXPECT_EQ(d, "INTEGER") << name; break;
        default:
            // Text accepts no declared type, any VARCHAR or CHAR type with its length (matched by
            // prefix), or exactly TEXT.
            EXPECT_TRUE(d.empty() || d.rfind("VARCHAR", 0) == 0 || d.rfind("CHAR", 0) == 0 || d == "TEXT")
                << name << " declared " << d;
    }
}

// ---- images ------------------------------------------------------------------

struct ImageSize {
    int width = 0, height = 0;
    bool alpha = false;
};

// The read position over the PNG bytes, handed to cairo's stream callback; pos counts the bytes
// given out so far.
struct PngReader {
    const std::vector<unsigned char>* bytes;
    std::size_t pos = 0;
};

cairo_status_t read_png_bytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    // Cairo asks for exact lengths. A request past the end means the PNG is truncated, and
    // answering with a read error makes the surface fail.
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(r->bytes->data() + r->pos, length, data);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

std::optional<ImageSize> decode_png(const std::vector<unsigned char>& bytes) {
    static const unsigned char magic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Bytes without the eight-byte PNG signature are refused before cairo sees them.
    if (bytes.size() < 8 || !std::equal(magic, magic + 8, bytes.begin())) return std::nullopt;
    PngReader r{&bytes};
    // Cairo returns a surface in an error state rather than null, so the status decides the answer
    // and the surface is destroyed either way.
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_png_bytes, &r);
    std::optional<ImageSize> out;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS)
        out = ImageSize{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
                        cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32};
    cairo_surface_destroy(s);
    return out;
}

std::optional<ImageSize> decode_jpeg(const std::vector<unsigned char>& bytes) {
    // A JPEG stream begins with FF D8 FF; anything else is refused before libjpeg reads it.
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return std::nullopt;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    std::optional<ImageSize> out;
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        // Decode every line so that a truncated stream is caught too.
        jpeg_start_decompress(&cinfo);
        // One scanline buffer of width × components, reused for every line; the pixels are read
        // only to walk the whole stream and are not kept.
        std::vector<unsigned char> row(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rp = row.data();
            jpeg_read_scanlines(&cinfo, &rp, 1);
        }
        jpeg_finish_decompress(&cinfo);
        // The size comes from the header's dimensions; alpha is always false, since JPEG has no
        // transparency.
        out = ImageSize{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height), false};
    }
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// ---- tests ---------------------------------------------------------------------

class SampleDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // The member below has already opened the path by the time SetUp runs; checking existence
        // first reports a missing file as not built rather than as an open error.
        ASSERT_TRUE(fs::exists(kDbPath)) << kDbPath << " was not built";
        ASSERT_TRUE(db_.error().empty()) << db_.error();
    }
    sqlite3* db() const { return db_.get(); }
    Db db_{kDbPath};
};

TEST_F(SampleDatabase, OpensIntactWithTheHospitalName) {
    // The integrity check answers with the single row "ok" when the file is sound.
    EXPECT_EQ(query_text(db(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(query_text(db(), "select codena from syscode where kindno = 'SYSPARM' and codeno = 'company'"),
              "青禾市中心医院");
}

TEST_F(SampleDatabase, TablesAndViewsHaveTheColumnsTheLibraryUses) {
    // Each table or view with the columns the library reads from it; names are matched without
    // regard to ASCII case through index_of.
    const std::map<std::string, std::vector<std::string>> objects = {
        {"lis_procedure", {"name", "body"}},
        {"syscode", {"kindno", "codeno", "codena"}},
        {"secoption", {"SYSNO", "optioncode", "optionname", "optiontype", "optionvalue", "defaultvalue",
                       "description", "securityflag"}},
        {"lab_option", {"objectid", "objecttype", "optioncode", "optionvalue"}},
        {"Lab_RptStyle", {"RptStyleID", "Rptclass", "othertranstype", "RptStyleName", "RptStyleObject",
                          "rptcontentkind", "lastmodifydt", "RptStyleContent"}},
        {"lab_report", {"reportid", "RptUnitID", "SampleDate", "SampleNo", "LastPrint_DT", "Print_Count",
                        "exprint_count"}},
        {"lab_reportlog", {"Rpt_LogID", "ReportID", "RptUnitID", "SampleDate", "SampleNo", "RptLogType", "LOG_DATE",
                           "ReportFlag", "LOG_User", "Computer_Name", "LOG_Content", "mac_address"}},
        {"SYS_SEQUENCE", {"SEQ_CODE", "now_val", "is_loop"}},
        {"lab_report_sign", {"rptunitid", "resultflag", "printsign"}},
        {"lab_rptitem", {"rpt_itemid", "rpt_itemcode"}},
        {"Lab_RptUnit_Item", {"RptUnitID", "rpt_itemid", "GroupSeq"}},
        {"lab_result", {"reportid", "rptunitid", "rpt_itemid"}},
        {"lab_rptstylerule", {"rptstylerulename", "rptunitid", "use2linecount", "rptstyleid1", "rptstyleid2"}},
        {"SECUSER", {"userno", "signname"}},
        {"vw_Graph", {"报告单号", "图形ID", "显示顺序", "图形名称", "图片内容", "图片类型", "图片描述"}},
        {"vw_report", {"报告单号", "报告单元ID", "业务类型", "检验者工号", "审核者工号", "复审者工号", "发布者工号",
                       "二维码", "报告单元名称", "样本号", "报告单元备注5", "预留5", "急诊标志"}},
    };
    for (const auto& [object, columns] : objects) {
        // LIMIT 0 gives the column names without reading rows; the quotes let mixed-case names
        // pass exactly as written.
        Stmt st(db(), "SELECT * FROM \"" + object + "\" LIMIT 0");
        ASSERT_TRUE(st.ok()) << object << ": " << st.error();
        const auto names = column_names(st.get());
        for (const auto& c : columns) EXPECT_GE(index_of(names, c), 0) << object << " lacks " << c;
    }
}

TEST_F(SampleDatabase, ResultViewsYieldEveryStoredResultFieldWithItsType) {
    // The three result views must expose the same fields. field_names gives repeated columns their
    // _1, _2 names, as the data layer does.
    for (const char* view : {"vw_result", "vw_germresult", "vw_result_his"}) {
        Stmt st(db(), std::string("SELECT * FROM ") + view + " LIMIT 0");
        ASSERT_TRUE(st.ok()) << view << ": " << st.error();
        const auto names = field_names(st.get());
        for (const auto& [field, kind] : kResultFields) {
            const int col = index_of(names, field);
            ASSERT_GE(col, 0) << view << " lacks " << field;
            // In vw_germresult, 名称 and 英文名称 must exist, but their declared type is not checked.
            if (std::string(view) == "vw_germresult" && (field == "名称" || field == "英文名称")) continue;
            expect_declared_type(st.get(), col, kind, std::string(view) + "." + field);
        }
    }
}

TEST_F(SampleDatabase, ReportHeaderKeepsTheTypesOfItsKeys) {
    Stmt st(db(), "SELECT * FROM vw_report LIMIT 0");
    ASSERT_TRUE(st.ok()) << st.error();
    const auto names = field_names(st.get());
    for (const auto& [field, kind] : std::vector<std::pair<std::string, char>>{
             {"报告单号", 'D'}, {"报告单元ID", 'I'}, {"打印次数", 'I'}, {"业务类型", 'T'}, {"二维码", 'T'}}) {
        const int col = index_of(names, field);
        ASSERT_GE(col, 0) << field;
        expect_declared_type(st.get(), col, kind, "vw_report." + field);
    }
}

TEST_F(SampleDatabase, SensitivityJoinYieldsEverySensitivityFieldWithItsType) {
    // Both views carry 结果ID and 报告单号, so the join repeats them; field_names turns the second ones
    // into 结果id_1 and 报告单号_1, which is how kSensitivityFields names them.
    Stmt st(db(), "select   *  from vw_germresult  a ,vw_medresult b  where  a.结果id = B.结果id and a.报告单号 =2612010003\n"
                  " order by b.结果ID, b.细菌iD, b.药敏组,b.药敏序号1, b.药敏序号,b.药敏结果ID");
    ASSERT_TRUE(st.ok()) << st.error();
    const auto names = field_names(st.get());
    // Drops the last entry, 仪器. That leaves 35 result fields, and with the 39 sensitivity fields
    // gives the 74 asserted next, which guards both lists against an entry added or lost.
    std::vector<std::pair<std::string, char>> fields(kResultFields.begin(), kResultFields.end() - 1);  // not 仪器
    fields.insert(fields.end(), kSensitivityFields.begin(), kSensitivityFields.end());
    ASSERT_EQ(fields.size(), 74u);
    for (const auto& [field, kind] : fields) {
        const int col = index_of(names, field);
        ASSERT_GE(col, 0) << "sensitivity rows lack " << field;
        if (field == "名称" || field == "英文名称") continue;
        expect_declared_type(st.get(), col, kind, field);
    }
    // The join's second 结果ID is the sensitivity's own, the one the rows pair on.
    int rows = 0;
    // The where clause pairs a.结果id with b.结果id, so every row must show the same value in the
    // first 结果ID and in 结果id_1.
    const int a = index_of(names, "结果ID"), b = index_of(names, "结果id_1");
    while (st.step()) {
        ++rows;
        EXPECT_EQ(sqlite3_column_int64(st.get(), a), sqlite3_column_int64(st.get(), b));
    }
    // Report 2612010003 has 40 sensitivity rows, the same count the demo-report cases expect.
    EXPECT_EQ(rows, 40);
}

TEST_F(SampleDatabase, EveryProcedureIsOneStatementTakingItsArguments) {
    // Each procedure with the number of bound parameters its body must take.
    const std::map<std::string, int> arity = {
        {"SP_LIS_GETREPORTINFO", 1}, {"SP_LIS_GETREPORTINFO_EX", 2}, {"USP_GETREPORT", 4},
        {"SP_LIS_GETRESULTINFO", 1}, {"SP_GETRPTSTYLEBYITEM", 3},   {"SP_LIS_GETREQINFO", 1},
        {"sp_blood_getreportinfo", 1}, {"sp_blood_getmatchinfo", 1}, {"SP_KOVEX6_获取报告列表", 5},
        {"USP_获取报告列表", 1},
    };
    std::set<std::string> found;
    Stmt rows(db(), "SELECT name, body FROM lis_procedure");
    while (rows.step()) {
        const std::string name = rows.text(0);
        found.insert(name);
        // The stored body is prepared as an ordinary statement; a non-empty tail means it holds
        // more than one statement.
        Stmt body(db(), rows.text(1));
        ASSERT_TRUE(body.ok()) << name << ": " << body.error();
        EXPECT_TRUE(body.tail().empty()) << name << " holds more than one statement";
        // sqlite3_stmt_readonly makes sure the body only reads and never writes the database.
        EXPECT_TRUE(sqlite3_stmt_readonly(body.get())) << name;
        // Any procedure not in the list fails at once, before its parameter count is looked up.
        ASSERT_TRUE(arity.count(name)) << "unexpected procedure " << name;
        EXPECT_EQ(sqlite3_bind_parameter_count(body.get()), arity.at(name)) << name;
    }
    // The reverse check: every listed procedure must also be stored.
    for (const auto& [name, n] : arity) EXPECT_TRUE(found.count(name)) << "missing procedure " << name;
    // Names are found without regard to letter case, as the server does.
    EXPECT_EQ(query_int(db(), "SELECT count(*) FROM lis_procedure WHERE name = 'sp_lis_getreportinfo'"), 1);
}

TEST_F(SampleDatabase, PicturesAreDecodableImages) {
    // The type column decides the decoder: "png" or "jpg"; any other type gives no size and fails
    // the assertion.
    Stmt st(db(), "SELECT 图形ID, 图片类型, 图片内容 FROM vw_Graph ORDER BY 图形ID");
    int pictures = 0, jpegs = 0;
    while (st.step()) {
        ++pictures;
        const std::string type = st.text(1);
        const auto bytes = st.blob(2);
        EXPECT_GT(bytes.size(), 57u) << "picture " << st.text(0);
        const auto size = type == "png" ? decode_png(bytes) : type == "jpg" ? decode_jpeg(bytes) : std::nullopt;
        ASSERT_TRUE(size) << "picture " << st.text(0) << " of type " << type << " does not decode";
        EXPECT_GE(size->width, 100);
        EXPECT_GE(size->height, 100);
        // The comparison adds 1 for each JPEG.
        jpegs += type == "jpg";
    }
    // Five pictures in all, two of them JPEG; four of the five belong to the routine report, as a
    // demo case checks.
    EXPECT_EQ(pictures, 5);
    EXPECT_EQ(jpegs, 2);
}

TEST_F(SampleDatabase, SignaturesOfTheFourSignersArePngImages) {
    // One row per SECUSER user whose number appears in any of the report's four signer columns, so
    // four rows need four different users, each with a user record.
    Stmt st(db(), "SELECT s.userno, s.signname FROM lab_report p "
                  "JOIN SECUSER s ON s.userno IN (p.TestUser, p.CheckUser, p.RecheckUser, p.ReleaseUser) "
                  "WHERE p.reportid = 2612010001");
    int signers = 0;
    while (st.step()) {
        ++signers;
        const auto size = decode_png(st.blob(1));
        ASSERT_TRUE(size) << "signature of " << st.text(0);
        // Each signature must have transparency and be wider than it is tall.
        EXPECT_TRUE(size->alpha) << "signature of " << st.text(0) << " should print over the form";
        EXPECT_GT(size->width, size->height);
    }
    EXPECT_EQ(signers, 4);
    // A user without a signature on file has none, so the report shows none.
    EXPECT_EQ(query_int(db(), "SELECT count(*) FROM SECUSER WHERE userno = '0105' AND signname IS NULL"), 1);
    // No user marked with signflag '1' lacks a signature image.
    EXPECT_EQ(query_int(db(), "SELECT count(*) FROM SECUSER WHERE signflag = '1' AND signname IS NULL"), 0);
}

TEST_F(SampleDatabase, DemoDataHasEveryFlagKind) {
    // The routine report must show each of these result flags at least once, and the sensitivity
    // rows each of S, R and I.
    const std::set<std::string> result_flags = {"H", "L", "M", "P", "HH", "LL", "N", "Q", "W"};
    const auto routine = query_set(db(), "SELECT DISTINCT 标志 FROM vw_result WHERE 报告单号 = 2612010001");
    for (const auto& f : result_flags) EXPECT_TRUE(routine.count(f)) << "routine report lacks flag " << f;
    const auto sensitivity = query_set(db(), "SELECT DISTINCT 结果标志 FROM vw_medresult WHERE 结果标志 IS NOT NULL");
    for (const char* f : {"S", "R", "I"}) EXPECT_TRUE(sensitivity.count(f)) << "sensitivities lack flag " << f;

    // The routine report also needs critical and recheck rows, ranges split by '|', units with a
    // caret exponent, and at least 30 rows.
    EXPECT_GE(query_int(db(), "SELECT count(*) FROM vw_result WHERE 报告单号 = 2612010001 AND 危急值标志 = '1'"), 2);
    EXPECT_GE(query_int(db(), "SELECT count(*) FROM vw_result WHERE 报告单号 = 2612010001 AND 复查标志 = '1'"), 1);
    EXPECT_GE(query_int(db(), "SELECT count(*) FROM vw_result WHERE 报告单号 = 2612010001 AND 参考范围 LIKE '%|%'"), 2);
    EXPECT_GE(query_int(db(), "SELECT count(*) FROM vw_result WHERE 报告单号 = 2612010001 AND 单位 LIKE '%^%/%'"), 2);
    EXPECT_GE(query_int(db(), "SELECT count(*) FROM vw_result WHERE 报告单号 = 2612010001"), 30);
}

TEST_F(SampleDatabase, DemoReportsShowWhatTheyAreMeantFor) {
    // Each case is a labelled count query; the label names the failing case.
    struct Case {
        const char* what;
        const char* sql;
        long long expected;
    };
    const Case cases[] = {
        {"long report", "SELECT count(*) FROM vw_result WHERE 报告单号 = 2612010002", 60},
        {"long report unit chooses its second style above 40 rows",
         "SELECT count(*) FROM lab_option WHERE objectid = '2' AND objecttype = 'RU' AND "
         "((optioncode = 'DOUBLERPTSTYLE' AND optionvalue = '1') OR (optioncode = 'RPT2ITEMCOUNT' AND optionvalue = '40'))",
         2},
        {"microbiology sensitivities", "SELECT count(*) FROM vw_medresult WHERE 报告单号 = 2612010003", 40},
        {"one placeholder among them", "SELECT count(*) FROM vw_medresult WHERE 报告单号 = 2612010003 AND 药敏名称 = '$$$'", 1},
        {"organisms", "SELECT count(*) FROM vw_germresult WHERE 报告单号 = 2612010003 AND 细菌标志 = '1'", 3},
        {"no growth: only the placeholder",
         "SELECT count(*) FROM vw_medresult WHERE 报告单号 = 2612010004 AND 药敏名称 <> '$$$'", 0},
        {"microbiology business type",
         "SELECT count(*) FROM vw_report WHERE 报告单号 IN (2612010003, 2612010004) AND 业务类型 = '20'", 2},
        {"group printing unit",
         "SELECT count(*) FROM lab_option WHERE objectid = '4' AND objecttype = 'RU' AND optioncode = 'rptdivbygroup' AND optionvalue = '1'",
         1},
        {"result groups", "SELECT count(DISTINCT 分组序号) FROM vw_result WHERE 报告单号 = 2612010005", 3},
        {"pictures of the routine report", "SELECT count(*) FROM vw_Graph WHERE 报告单号 = 2612010001", 4},
        {"QR text of the routine report",
         "SELECT count(*) FROM vw_report WHERE 报告单号 = 2612010001 AND 二维码 LIKE 'https://%'", 1},
        {"Chinese QR text", "SELECT count(*) FROM vw_report WHERE 报告单号 = 2612010003 AND 二维码 LIKE '青禾%'", 1},
        {"archived report has no live rows", "SELECT count(*) FROM vw_result WHERE 报告单号 = 2612010006", 0},
        {"archived report rows", "SELECT count(*) FROM vw_result_his WHERE 报告单号 = 2612010006", 5},
        {"report without results", "SELECT count(*) FROM lab_result WHERE reportid = 2612010007", 0},
        {"labels of one request", "SELECT count(*) FROM lab_reqlabel WHERE reqno = 'Q2612010001'", 3},
        {"issued bags", "SELECT count(*) FROM bld_issuebag WHERE issueno = 'FX2612010001'", 2},
        {"cross-matched bags", "SELECT count(*) FROM bld_matchbag WHERE matchno = 'PX2612010001'", 2},
        {"unit with print signs of its own", "SELECT count(*) FROM lab_report_sign WHERE rptunitid = 2", 6},
        {"unit printing the built-in signs", "SELECT count(*) FROM lab_report_sign WHERE rptunitid = 1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(query_int(db(), c.sql), c.expected) << c.what;
}

TEST_F(SampleDatabase, StyleReferencesNameStylesOfTheRightClass) {
    struct Ref {
        const char* what;
        const char* ids;
        const char* rptclass;
    };
    const Ref refs[] = {
        {"unit options",
         "SELECT optionvalue FROM lab_option WHERE objecttype = 'RU' AND trim(optionvalue) <> '' AND optioncode IN "
         "('RPTSTYLEID','RPTSTYLE2ID','AUTOPRINT_RPTSTYLEID','AUTOPRINT_RPTSTYLE2ID')",
         "LIS"},
        {"item styles", "SELECT RptStyleID FROM Lab_RptUnit_Item WHERE RptStyleID > 0", "LIS"},
        {"style rules", "SELECT rptstyleid1 FROM lab_rptstylerule WHERE rptstyleid1 > 0 UNION "
                        "SELECT rptstyleid2 FROM lab_rptstylerule WHERE rptstyleid2 > 0", "LIS"},
        {"blood issue option", "SELECT optionvalue FROM secoption WHERE SYSNO = 'BLD' AND optioncode = 'BLD_RPTSTYLEID'", "BLD"},
        {"cross-match option", "SELECT optionvalue FROM secoption WHERE SYSNO = 'BLD' AND optioncode = 'BLD_MATCHRPTID'",
         "BLDMATCH"},
    };
    // Each source must name at least one style, and every style it names must exist with the
    // expected class. A missing style reads as "" and fails the comparison. std::stoi turns an
    // option value into its leading number.
    for (const auto& r : refs) {
        const auto ids = query_set(db(), r.ids);
        EXPECT_FALSE(ids.empty()) << r.what;
        for (const auto& id : ids)
            EXPECT_EQ(query_text(db(), "SELECT Rptclass FROM Lab_RptStyle WHERE RptStyleID = " + std::to_string(std::stoi(id))),
                      r.rptclass)
                << r.what << " names style " << id;
    }
    // At least one style of each class the library prints.
    for (const char* cls : {"LIS", "BLD", "BLDMATCH", "BARCOMM", "CUSTOMREQRPT", "CUSTOMRPT"})
        EXPECT_GE(query_int(db(), std::string("SELECT count(*) FROM Lab_RptStyle WHERE Rptclass = '") + cls + "'"), 1) << cls;
    // All shipped styles have ids below 1000, so every style from 1000 up is one saved later.
    EXPECT_EQ(query_int(db(), "SELECT count(*) FROM Lab_RptStyle WHERE RptStyleID >= 1000"), 0)
        << "shipped styles are system styles";
}

// ---- the statement list ----------------------------------------------------------

TEST(LibraryStatementList, ReadsEveryEntry) {
    // Parses the statement list from the source tree; the entries are only read here and checked,
    // never run.
    const auto list = tarvex::sample_test::read_library_statements(kStatements);
    EXPECT_GE(list.size(), 45u);
    std::set<std::string> titles;
    for (const auto& s : list) {
        EXPECT_FALSE(s.sql.empty()) << s.title;
        // set::insert reports false for a title already seen, which marks the duplicate.
        EXPECT_TRUE(titles.insert(s.title).second) << "duplicate title " << s.title;
        // Every entry must say that it returns rows, or that it writes, or both.
        EXPECT_TRUE(s.writes || s.rows) << s.title << " says neither rows nor writes";
    }
    // Texts are kept verbatim: trailing blanks and empty lines are part of them.
    auto find = [&](const std::string& title) {
        for (const auto& s : list)
            if (s.title == title) return s.sql;
        return std::string();
    };
    // These four checks show that the texts are kept exactly: a trailing blank, a text with
    // nothing added around it, trailing empty lines ("null\n\n" as the last six characters) and a
    // leading blank.
    EXPECT_EQ(find("result rows, microbiology").back(), ' ');
    EXPECT_EQ(find("cross-match form"), "EXEC sp_blood_getmatchinfo :no");
    const std::string releaser = find("releaser's signature");
    ASSERT_GT(releaser.size(), 6u);
    EXPECT_EQ(releaser.substr(releaser.size() - 6), "null\n\n");
    EXPECT_EQ(find("result rows, fallback procedure").front(), ' ');
    // Every statement of the library's own binds its values: none goes out
    // with parameter parsing off.
    std::set<std::string> unparsed;
    // Every title parsed with parameter checking off is collected; comparing the set with an empty
    // one names them all when the check fails.
    for (const auto& s : list)
        if (!s.param_check) unparsed.insert(s.title);
    EXPECT_EQ(unparsed, std::set<std::string>{});
}

TEST_F(SampleDatabase, EveryProcedureIsCalledByALibraryStatement) {
    const auto list = tarvex::sample_test::read_library_statements(kStatements);
    Stmt rows(db(), "SELECT name FROM lis_procedure");
    while (rows.step()) {
        // Each procedure's folded name must appear as a substring of some folded statement text,
        // so the EXEC name in a statement may differ from the stored name in ASCII case.
        const std::string name = fold(rows.text(0));
        const bool called = std::any_of(list.begin(), list.end(),
                                        [&](const LibraryStatement& s) { return fold(s.sql).find(name) != std::string::npos; });
        EXPECT_TRUE(called) << rows.text(0) << " is called by no statement of the list";
    }
}

}  // namespace
