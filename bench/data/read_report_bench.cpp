// Reading one laboratory report the way the report job does: the header
// through a procedure, 60 result rows with their declared, calculated and
// display fields, and 40 drug-sensitivity rows of 74 fields from a join of two
// views. The fixture database is built here, in a private temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/query.h"

using namespace tarvex::data;

namespace {

// Stored fields of a result row, in the order of the declared list; the
// calculated ones follow separately.
std::vector<FieldDef> result_stored_fields() {
    // Thirty-five fields. 标志 is index 13, 参考范围 index 16 and 单位 index 24. calc_result_row and
    // med_fields reach these by number, so inserting or reordering entries here shifts what they
    // read.
    return {FieldDef::decimal("结果ID", 15, 0), FieldDef::decimal("报告单号", 15, 0), FieldDef::integer("报告单元ID"),
            FieldDef::text("项目编号", 32),     FieldDef::integer("项目ID"),          FieldDef::decimal("数值结果", 15, 4),
            FieldDef::text("文字结果", 255),    FieldDef::text("文字描述", 8000),     FieldDef::text("结果1", 64),
            FieldDef::text("结果2", 64),        FieldDef::text("结果3", 64),          FieldDef::text("结果4", 255),
            FieldDef::text("结果5", 255),       FieldDef::text("标志", 2),            FieldDef::fixed_text("危急值标志", 1),
            FieldDef::text("结果单位", 40),     FieldDef::text("参考范围", 512),      FieldDef::fixed_text("复查标志", 1),
            FieldDef::text("复查前结果", 255),  FieldDef::text("项目代号", 32),       FieldDef::text("名称", 128),
            FieldDef::text("英文缩写", 32),     FieldDef::text("英文名称", 255),      FieldDef::text("报告代号", 32),
            FieldDef::text("单位", 20),         FieldDef::text("接口代号1", 32),      FieldDef::text("接口代号2", 32),
            FieldDef::text("临床意义", 4095),   FieldDef::text("项目类别", 64),       FieldDef::text("测试方法", 64),
            FieldDef::fixed_text("细菌标志", 1), FieldDef::integer("序号"),           FieldDef::integer("分组序号"),
            FieldDef::integer("报告单ID"),      FieldDef::integer("顺序")};
}

// The 35 stored fields come first, then 18 fields marked calc(), then the stored 仪器 last.
// Fixture::build also appends 仪器 after the stored fields when it makes lab_result.
std::vector<FieldDef> detail_fields() {
    auto f = result_stored_fields();
    f.push_back(FieldDef::text("分割线", 20).calc());
    // 参考值1 to 参考值9, with only 参考值4 twenty wide. calc_result_row fills as many of 参考值1 to 参考值15 as
    // the split range has parts.
    for (int i = 1; i <= 9; ++i) f.push_back(FieldDef::text("参考值" + std::to_string(i), i == 4 ? 20 : 50).calc());
    f.push_back(FieldDef::integer("结果颜色").calc());
    for (int i = 10; i <= 15; ++i) f.push_back(FieldDef::text("参考值" + std::to_string(i), 50).calc());
    f.push_back(FieldDef::text("单位1", 20).calc());
    f.push_back(FieldDef::text("仪器", 60));
    return f;  // 54 fields
}

// The sensitivity columns that follow the result columns in the join.
std::vector<FieldDef> med_own_fields() {
    // Ten leading fields. 结果id_1 and 报告单号_1 are the sensitivity table's 结果ID and 报告单号, named apart
    // here because those names already appear among the result fields that precede them in
    // med_fields.
    std::vector<FieldDef> f = {
        FieldDef::decimal("结果id_1", 15, 0), FieldDef::integer("细菌ID"),      FieldDef::text("细菌代号", 32),
        FieldDef::decimal("药敏结果ID", 15, 0), FieldDef::integer("药敏id"),    FieldDef::text("药敏结果", 64),
        FieldDef::text("药敏代号", 32),       FieldDef::text("专家结果", 64),   FieldDef::text("MIC", 20),
        FieldDef::text("RAD", 20)};
    // 药敏结果1 to 3 are 64 wide; 药敏结果4 to 6 are 255 wide.
    for (int i = 1; i <= 6; ++i) f.push_back(FieldDef::text("药敏结果" + std::to_string(i), i <= 3 ? 64 : 255));
    for (auto x : {FieldDef::text("结果标志", 10), FieldDef::text("通道号", 64), FieldDef::integer("药敏序号"),
                   FieldDef::decimal("报告单号_1", 15, 0), FieldDef::text("药敏名称", 128), FieldDef::text("药敏英文", 128),
                   FieldDef::text("药敏浓度", 32), FieldDef::text("血药浓度", 250), FieldDef::text("尿药浓度", 250),
                   FieldDef::text("用法1", 250), FieldDef::text("用法2", 250), FieldDef::text("用法3", 250),
                   FieldDef::text("KB法耐药范围", 50), FieldDef::text("KB法中介范围", 50), FieldDef::text("KB法敏感范围", 50),
                   FieldDef::text("MIC法耐药范围", 50), FieldDef::text("MIC法敏感范围", 50), FieldDef::text("药敏组", 20)})
        f.push_back(x);
    // Together with the 10 leading, 6 numbered and 18 listed fields these 5 make 39.
    for (int i = 1; i <= 5; ++i) f.push_back(FieldDef::text("细菌结果" + std::to_string(i), 64));
    return f;
}

std::vector<FieldDef> med_fields() {
    auto f = result_stored_fields();
    // Index 13 is 标志. Only this field list widens it; the fixture's lab_result keeps it as
    // varchar(2).
    f[13].size = 4;  // 标志 is wider here
    for (auto& x : med_own_fields()) f.push_back(x);
    return f;  // 74 fields
}

// Integer and decimal map to their SQL types, e.g. decimal(15,4) for 数值结果. Every other type,
// fixed_text included, becomes varchar of the field's size.
std::string sql_type(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Integer: return "integer";
    case FieldType::Decimal: return "decimal(" + std::to_string(f.precision) + "," + std::to_string(f.scale) + ")";
    default: return "varchar(" + std::to_string(f.size) + ")";
    }
}

// Returns an SQL literal for one cell: numbers are row*10+col unquoted (row 2, column 5 gives 25),
// and text is single-quoted. The name checks come before the size check, so 标志 (size 2) gets a
// flag rather than '1'.
std::string sample_value(const FieldDef& f, int row, int col) {
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Decimal: return std::to_string(row * 10 + col);
    default: break;
    }
    // Rows where row % 3 == 0 get a range with two '|' separators, which takes the split branch of
    // calc_result_row and the 参考范围 display handler; other rows get a single range.
    if (f.name == "参考范围") return row % 3 ? "'3.5-9.5'" : "'M:4.3-5.8|F:3.8-5.1|儿童:4.0-5.5'";
    // Flags cycle by row % 4: row 4 is H, row 5 is L, rows 6 and 7 are M, so each branch of the
    // colour choice in calc_result_row is taken.
    if (f.name == "标志") return row % 4 == 0 ? "'H'" : (row % 4 == 1 ? "'L'" : "'M'");
    if (f.name == "单位") return "'10^9/L'";
    // Every tenth sensitivity row stores '$$$', which the 药敏名称 display handler turns into an empty
    // string.
    if (f.name == "药敏名称") return row % 10 ? "'青霉素'" : "'$$$'";
    // Fields of size 1 or 2 get '1', so the value fits the column.
    if (f.size <= 2) return "'1'";
    return "'项目" + std::to_string(row) + "_" + std::to_string(col) + "'";
}

// Owns a fresh temporary folder that holds the SQLite database: the constructor builds it and the
// destructor deletes the whole folder.
class Fixture {
public:
    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so the writable buffer of tmpl is passed;
        // if it fails, the constructor throws.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = tmpl;
        path_ = (dir_ / "lis.db").string();
        build();
    }
    ~Fixture() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails.
        std::filesystem::remove_all(dir_, ec);
    }
    std::string connection_string() const { return "Provider=SQLite;Data Source=" + path_; }

private:
    std::filesystem::path dir_;
    std::string path_;

    // Assembles the whole schema and all data as one SQL script between begin and commit, then
    // runs it with a single sqlite3_exec, so the 100 data rows are written in one transaction.
    void build() {
        // lis_procedure maps a procedure name, compared case-insensitively, to a statement body.
        // The one row holds SP_LIS_GETREPORTINFO, the name the header's EXEC uses, with the report
        // number as ?1.
        std::string sql = "begin;\n"
                          "create table lis_procedure(name text primary key collate nocase, body text not null);\n"
                          "create table lab_report(reportid integer primary key, 报告单元ID integer, 病人姓名 varchar(32),"
                          " 性别 varchar(4), 年龄 varchar(10), 科室 varchar(64), 床号 varchar(10), 标本号 varchar(20),"
                          " 检验者工号 varchar(32), 审核者工号 varchar(32), 采样时间 datetime, 报告时间 datetime,"
                          " 二维码 varchar(200), Print_Count integer);\n"
                          "insert into lab_report values (1001, 5, '张三', '男', '45岁', '内科', '12', 'S20240501001',"
                          " 'T01', 'C02', '2024-05-01 07:30:00', '2024-05-01 10:00:00', 'https://lis/r/1001', 0);\n"
                          "insert into lis_procedure values ('SP_LIS_GETREPORTINFO',"
                          " 'select reportid as 报告单号, * from lab_report (nolock) where reportid = ?1');\n";
        auto stored = result_stored_fields();
        // lab_result gets the stored result fields plus 仪器, the one non-calculated field that
        // detail_fields appends.
        stored.push_back(FieldDef::text("仪器", 60));
        std::string cols;
        for (const auto& f : stored) cols += (cols.empty() ? "" : ", ") + f.name + " " + sql_type(f);
        sql += "create table lab_result(" + cols + ");\n";
        for (int r = 1; r <= 60; ++r) {
            std::string vals;
            for (std::size_t c = 0; c < stored.size(); ++c) {
                // 结果ID and 序号 equal the row number (1 to 60), so ordering by 序号 gives insert
                // order. Every row belongs to report 1001, and the remaining columns come from
                // sample_value.
                std::string v = stored[c].name == "结果ID" ? std::to_string(r)
                               : stored[c].name == "报告单号" ? "1001"
                               : stored[c].name == "序号" ? std::to_string(r)
                                                            : sample_value(stored[c], r, static_cast<int>(c));
                vals += (vals.empty() ? "" : ", ") + v;
            }
            sql += "insert into lab_result values (" + vals + ");\n";
        }
        // Both result views show the same table; the sensitivity query joins vw_germresult with
        // vw_medresult.
        sql += "create view vw_result as select * from lab_result;\n";
        sql += "create view vw_germresult as select * from lab_result;\n";
        // Sensitivity rows: their own columns named as the view yields them.
        auto own = med_own_fields();
        std::string mcols;
        for (const auto& f : own) {
            // The two renamed fields are stored under the result table's names, which the join
            // condition a.结果id = B.结果id and its order by b.结果ID use.
            std::string name = f.name == "结果id_1" ? "结果ID" : f.name == "报告单号_1" ? "报告单号" : f.name;
            mcols += (mcols.empty() ? "" : ", ") + name + " " + sql_type(f);
        }
        sql += "create table lab_medresult(" + mcols + ");\n";
        for (int r = 1; r <= 40; ++r) {
            std::string vals;
            for (std::size_t c = 0; c < own.size(); ++c) {
                // 结果ID is 1 + r % 4, so rows 1 to 40 cycle through 2, 3, 4, 1. Each of result rows
                // 1 to 4 therefore matches ten sensitivity rows, and the join yields 40.
                std::string v = own[c].name == "结果id_1" ? std::to_string(1 + r % 4)
                               : own[c].name == "报告单号_1" ? "1001"
                                                             : sample_value(own[c], r, static_cast<int>(c));
                vals += (vals.empty() ? "" : ", ") + v;
            }
            sql += "insert into lab_medresult values (" + vals + ");\n";
        }
        sql += "create view vw_medresult as select * from lab_medresult;\n"
               "create index ix_result on lab_result(报告单号);\n"
               "commit;\n";
        // The error text is copied before sqlite3_free releases it, and the database is closed
        // before the throw.
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error("fixture: " + msg);
    }
};

// The calculation the report applies to each result row: the reference range
// split at '|', the colour of the flag and the unit with its exponent raised.
void calc_result_row(CalcRecord& rec) {
    // Index 16 is 参考范围. A range without '|' goes whole into 参考值1. Otherwise a '|' is appended so
    // the last part is also terminated. Each part then goes to 参考值1, 2, and so on up to 15, and
    // 分割线 gets one "\r\n " per part. For example, 'M:4.3-5.8|F:3.8-5.1|儿童:4.0-5.5' gives three
    // values and three line breaks. Parts past the fifteenth are dropped.
    std::string range = rec.value(16).to_text();
    if (range.find('|') == std::string::npos) {
        rec.set("参考值1", Value::text(range));
    } else {
        range += '|';
        std::string lines;
        for (int i = 1; i <= 15; ++i) {
            auto bar = range.find('|');
            if (bar == std::string::npos) break;
            rec.set("参考值" + std::to_string(i), Value::text(range.substr(0, bar)));
            lines += "\r\n ";
            range.erase(0, bar + 1);
        }
        rec.set("分割线", Value::text(lines));
    }
    // Index 13 is 标志. Wrapping it in commas matches whole list entries only: 'H' becomes ',H,',
    // which is found in ',H,HH,P,'. 'M', or an empty flag (',,'), matches neither list and gives
    // 0.
    std::string flag = "," + rec.value(13).to_text() + ",";
    rec.set("结果颜色", Value::integer(std::string(",L,LL,").find(flag) != std::string::npos    ? 16711680
                                       : std::string(",H,HH,P,").find(flag) != std::string::npos ? 255
                                                                                                 : 0));
    // Index 24 is 单位. The exponent is wrapped only when the unit has both '^' and '/': '10^9/L'
    // becomes '10<sup>9</sup>/L'. The '/' is searched again because the first replace moved it.
    std::string unit = rec.value(24).to_text();
    if (auto c = unit.find('^'); c != std::string::npos && unit.find('/') != std::string::npos) {
        unit.replace(c, 1, "<sup>");
        unit.replace(unit.find('/'), 1, "</sup>/");
    }
    rec.set("单位1", Value::text(unit));
}

// The fixture is a function-local static: it is built on the first run and shared by all 15
// repetitions. The connection and the three queries are set up per run, outside the timed loop.
void BM_ReadOneReport(benchmark::State& state) {
    static Fixture fixture;
    Connection conn;
    conn.set_connection_string(fixture.connection_string());
    conn.open();

    Query header("aq_main", &conn);
    Query detail("aq_detail", &conn);
    detail.set_fields(detail_fields());
    // The calculated fields and the display handlers for 参考范围, 标志 and 药敏名称 are registered once,
    // before timing.
    detail.set_calc_handler(calc_result_row);
    detail.set_display_handler("参考范围", [](const Value& v) {
        std::string t = v.to_text();
        for (std::size_t p; (p = t.find('|')) != std::string::npos;) t.replace(p, 1, "\r\n");
        return t;
    });
    detail.set_display_handler("标志", [](const Value& v) { return v.to_text() == "H" ? std::string("↑") : std::string(); });
    Query med("aq_med", &conn);
    med.set_fields(med_fields());
    med.set_display_handler("药敏名称", [](const Value& v) { return v.to_text() == "$$$" ? std::string() : v.to_text(); });

    std::size_t texts = 0;
    for (auto _ : state) {
        // Each iteration sets the SQL again and opens all three queries, so the timed work
        // includes running every statement.
        header.set_sql("EXEC SP_LIS_GETREPORTINFO '1001'");
        header.open();
        detail.set_sql("select  *  from  vw_result  where  报告单号 =:id  order by  序号");
        // The detail parameter is bound as text and the sensitivity parameter as an integer; both
        // carry report 1001.
        detail.set_param("id", Value::text("1001"));
        detail.open();
        med.set_sql("select   *  from vw_germresult  a ,vw_medresult b  where  a.结果id = B.结果id and a.报告单号 =:id"
                    " order by b.结果ID, b.细菌iD, b.药敏组, b.药敏序号,b.药敏结果ID");
        med.set_param("id", Value::integer(1001));
        med.open();
        // The counts 1, 60 and 40 match the fixture's rows for report 1001; any other count marks
        // the run with an error.
        if (header.record_count() != 1 || detail.record_count() != 60 || med.record_count() != 40)
            state.SkipWithError("unexpected row counts");
        // What the template reads: every field's display text of every row.
        for (Dataset* ds : {static_cast<Dataset*>(&header), static_cast<Dataset*>(&detail), static_cast<Dataset*>(&med)})
            for (ds->first(); !ds->eof(); ds->next())
                for (int i = 0; i < ds->field_count(); ++i) texts += ds->display_text(i).size();
    }
    // The lengths of every display text are summed into texts, and passing the total to
    // DoNotOptimize keeps the reads from being optimized away.
    benchmark::DoNotOptimize(texts);
}
// Fifteen repetitions in microseconds, with only the aggregates over them reported.
BENCHMARK(BM_ReadOneReport)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
