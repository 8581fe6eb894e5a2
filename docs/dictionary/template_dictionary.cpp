// Writes the data dictionary of docs/template-format.md: for every kind of
// report, the datasets a template sees, their fields and the report variables
// the library sets. Nothing here is typed by hand but the explanations: each
// job is run for real on a private copy of the sample database (as a PDF
// export, windows off), and what the report component holds afterwards -- its
// visible datasets with their declared or queried fields, the variables set --
// is written out. A field or variable the explanations do not cover stops the
// program, so a change in the code cannot pass unexplained.
//
//   tarvex_template_dictionary SAMPLE_DB              the section on stdout
//   tarvex_template_dictionary SAMPLE_DB --write PAGE replaces it in PAGE
//   tarvex_template_dictionary SAMPLE_DB --check PAGE 0 when PAGE holds it
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/query.h"
#include "data/row_dataset.h"
#include "engine/report.h"
#include "report/codes.h"
#include "report/dm_main.h"

namespace {

namespace fs = std::filesystem;
using tarvex::report::Tdmd_main;

// section_of looks for both markers verbatim, so a page must carry these exact texts before
// --write or --check can find its section.
const char* const kBegin = "<!-- data dictionary: begin (written by tarvex_template_dictionary) -->";
const char* const kEnd = "<!-- data dictionary: end -->";

// What a display handler shows instead of the stored value, by field name.
const std::map<std::string, std::string> kDisplayTexts = {
    {"标志", "the flag's sign: the report unit's own sign (lab_report_sign.printsign) when the unit defines "
             "signs, else ↑ H, ↓ L, *↑ HH, *↓ LL, ＋ P, ± Q, S, R, I, ★ W, nothing for M and N; an unknown code as stored"},
    {"参考范围", "each `|` becomes a line break"},
    {"危急值标志", "for 1 the sign of W (★ unless the unit defines its own), else nothing"},
    {"文字结果", "the stored text"},
    {"药敏名称", "nothing for the placeholder drug `$$$`"},
    {"急诊标志", "急 for 1, else nothing"},
};

// How a calculated field is filled, by field name.
std::string calculated_text(const std::string& name) {
    // Only these four names have fixed texts; other names made of 参考值 and digits get a generated
    // text, and anything else throws, so an unexplained calculated field stops the program.
    static const std::map<std::string, std::string> fixed = {
        {"分割线", "a line break per further part of 参考范围 (so a column beside the ranges keeps step)"},
        {"结果颜色", "colour by the stored 标志: 16711680 (blue) for L and LL, 255 (red) for H, HH and P, else 0"},
        {"单位1", "单位 trimmed, with `<sup>` for its first `^` and `</sup>/` for its first `/` when it has both"},
        {"参考值1", "参考范围 when it holds no `|`, else its first part"},
    };
    if (auto it = fixed.find(name); it != fixed.end()) return it->second;
    static const std::regex part("参考值([0-9]+)");
    std::smatch m;
    // For example 参考值2 gives m[1] = "2" and the text "part 2 of 参考范围"; 参考值1 never gets here
    // because the fixed table answers it first.
    if (std::regex_match(name, m, part)) return "part " + m[1].str() + " of 参考范围 (parts separated by `|`)";
    throw std::runtime_error("no explanation for the calculated field " + name);
}

// Where a report variable comes from, by its pattern (see variable_patterns),
// in the order the page lists them.
const std::vector<std::pair<std::string, std::string>> kVariableList = {
    {"医院名称", "the heading: syscode SYSPARM/company, or the title f_changetitle gave"},
    {"单位名称", "the heading, as 医院名称"},
    {"操作员姓名", "the operator: LOGINUSRNA of f_setsysparm (自助打印 for the self-service call)"},
    {"当前组号", "group runs (unit option rptdivbygroup = 1): the run's number, from 1"},
    {"总组数", "group runs: the number of result groups"},
    {"序号_<i>", "numbered results (othertranstype 10 or 20, and every microbiology report as with 10): "
                 "the index i; places 1..120 are emptied first"},
    {"报告代号_<i>", "numbered results: 报告代号 of the result in place i"},
    {"名称_<i>", "numbered results: 名称"},
    {"数值结果_<i>", "numbered results: 数值结果"},
    {"文字结果_<i>", "numbered results: 文字结果"},
    {"文字描述_<i>", "numbered results: 文字描述"},
    {"结果1_<i>", "numbered results: 结果1"},
    {"结果2_<i>", "numbered results: 结果2"},
    {"结果3_<i>", "numbered results: 结果3"},
    {"结果4_<i>", "numbered results: 结果4"},
    {"结果5_<i>", "numbered results: 结果5"},
    {"单位_<i>", "numbered results: 结果单位"},
    {"单位1_<i>", "numbered results: 单位1 (the unit with superscript markup)"},
    {"参考范围_<i>", "numbered results: 参考范围 as stored"},
    {"参考范围1_<i>", "numbered results: 参考值1"},
    {"参考范围2_<i>", "numbered results: 参考值2"},
    {"测试方法_<i>", "numbered results: 测试方法"},
    {"临床意义_<i>", "numbered results: 临床意义"},
    {"标志_<i>", "numbered results: the display text of 标志 (the sign)"},
    {"危急值标志_<i>", "numbered results: 危 when 危急值标志 is 1, else empty"},
    {"<代号>", "results by item code (othertranstype 30): 报告代号 as stored, under its upper-case name"},
    {"<前缀><代号>", "results by item code: 名称_, 数值结果_, ... 危急值标志_ (the prefixes of the numbered results, "
                   "序号_ excepted) followed by the upper-case 报告代号, e.g. 名称_HBSAG; the unit's items without a result "
                   "are set to empty texts"},
    {"图片_<k>", "the k-th picture of the report (vw_Graph rows with content) saved as a file: its path"},
    {"图片名称_<k>", "the k-th picture's name (图形名称)"},
    {"<图形名称>", "each picture's path again, under the picture's own name"},
    {"字体条码", "the first label's 条码号 as a Code 128 barcode-font text (empty when not all digits)"},
    {"字体条码<n>", "label n's 条码号 as a Code 128 barcode-font text (n = 1..200, unused ones empty)"},
    {"<column><n>", "label n's value of each column of db_reqinfo (n = 1..200, unused ones empty)"},
};

// The same pairs keyed by name: kVariableList keeps the printing order, and this map answers
// whether a name or a pattern has an explanation.
const std::map<std::string, std::string> kVariables(kVariableList.begin(), kVariableList.end());

//! The text of a table cell: a bar would end the cell.
std::string cell(const std::string& text) {
    // Each bar gets a backslash in front, so "a|b" becomes "a\|b" and stays inside one Markdown
    // table cell.
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c;
    }
    return out;
}

// Variable names of a job folded into patterns: the numbered and item-code
// result variables, picture names and label slots each become one line.
std::set<std::string> variable_patterns(const std::vector<std::string>& names, const std::set<std::string>& label_columns) {
    // numbered is greedy, so m[1] runs up to the last underscore before the final digits (名称_12
    // gives 名称_); trailing_digits splits a name at its final run of digits (字体条码3 gives 字体条码).
    static const std::regex numbered("(.*_)([0-9]+)");
    static const std::regex trailing_digits("(.*[^0-9])([0-9]+)");
    std::set<std::string> all(names.begin(), names.end());
    std::map<std::string, std::string> values;
    for (const std::string& n : names) {
        // Only text values are kept; they are what lets a picture's path be recognised again under
        // another name below.
        auto v = tarvex::engine::ReportVariables::instance().get(n);
        if (v && std::holds_alternative<std::string>(*v)) values[n] = std::get<std::string>(*v);
    }
    std::set<std::string> picture_files;
    for (const auto& [n, v] : values)
        if (n.rfind("图片_", 0) == 0 && !v.empty()) picture_files.insert(v);
    // Item codes: the suffixes, other than numbers, that follow both 名称_
    // and 标志_.
    std::set<std::string> codes;
    // 名称_HBSAG together with 标志_HBSAG gives the code HBSAG; 名称_3 is left out because an all-digit
    // suffix is a numbered result, not a code.
    for (const std::string& n : names) {
        if (n.rfind("名称_", 0) != 0) continue;
        const std::string code = n.substr(std::string("名称_").size());
        if (all.count("标志_" + code) && code.find_first_not_of("0123456789") != std::string::npos)
            codes.insert(code);
    }
    std::set<std::string> out;
    // The branches are tried in order and the first match wins: an exact known name, then a bare
    // item code, then a known numbered prefix followed by a code (名称_HBSAG), then picture slots,
    // then other numbered names.
    for (const std::string& n : names) {
        std::smatch m;
        if (kVariables.count(n)) {
            out.insert(n);
        } else if (codes.count(n)) {
            out.insert("<代号>");
        } else if (const std::size_t u = n.rfind('_'); u != std::string::npos && codes.count(n.substr(u + 1)) &&
                                                        kVariables.count(n.substr(0, u + 1) + "<i>")) {
            out.insert("<前缀><代号>");
        } else if (std::regex_match(n, m, numbered) && (m[1] == "图片_" || m[1] == "图片名称_")) {
            out.insert(m[1].str() + "<k>");
        } else if (std::regex_match(n, m, numbered)) {
            out.insert(m[1].str() + "<i>");
        } else if (values.count(n) && picture_files.count(values[n])) {
            // Any variable whose text value equals a stored picture path counts as that picture's
            // own name.
            out.insert("<图形名称>");
        } else if (std::regex_match(n, m, trailing_digits) && m[1] == "字体条码") {
            out.insert("字体条码<n>");
        } else if (std::regex_match(n, m, trailing_digits) && label_columns.count(m[1].str())) {
            // A db_reqinfo column X gives variables such as X7, folded into one line for all label
            // slots.
            out.insert("<column><n>");
        } else {
            throw std::runtime_error("no explanation for the report variable " + n);
        }
    }
    // Patterns built by adding <i> or <k> were not checked when made, so a numbered name with an
    // unlisted prefix is rejected here.
    for (const std::string& p : out)
        if (!kVariables.count(p)) throw std::runtime_error("no explanation for the report variables " + p);
    return out;
}

// A decimal without a positive precision and a text without a positive size get bare names; a
// fixed text of size 10 reads char(10) and a non-fixed one text(10).
std::string type_text(const tarvex::data::FieldDef& f) {
    using tarvex::data::FieldType;
    switch (f.type) {
        case FieldType::Integer: return "integer";
        case FieldType::Float: return "number";
        case FieldType::Decimal:
            if (f.precision <= 0) return "decimal";
            return "decimal(" + std::to_string(f.precision) + "," + std::to_string(f.scale) + ")";
        case FieldType::Text:
            if (f.size <= 0) return "text";
            return std::string(f.fixed ? "char(" : "text(") + std::to_string(f.size) + ")";
        case FieldType::Blob: return "blob";
        case FieldType::DateTime: return "date/time";
    }
    // Reached only for a type value that the switch does not list.
    return "?";
}

//! A dataset's fields, each with whether a display handler shows it.
using Fields = std::vector<std::pair<tarvex::data::FieldDef, bool>>;

//! One kind of report and how the program runs it.
struct Kind {
    std::string title;
    std::string runs;  //!< the exports and the job, for the reader
    std::vector<std::string> ids;  //!< the sample runs: the job is run once for each
    // Runs the job once for one sample id on the shared Tdmd_main, throwing through must when the
    // job reports too low a result.
    std::function<void(Tdmd_main&, const std::string&)> run;
    bool caller_fields = false;  //!< RDB_CUSTOMDTn: the columns of the caller's statement n
    //! Queries the job closes once their rows are in variables: opened again
    //! with the job's own statement to list their fields.
    std::set<std::string> reopened = {};
};

// Owns a temporary folder with a private copy of the sample database, and remembers each dataset's
// field list as written, so a later kind with the same fields points back instead of repeating the
// table.
class Dictionary {
public:
    // The environment is set before write() creates any Tdmd_main; the display variables are
    // removed so the jobs run with no display set.
    explicit Dictionary(const std::string& sample_db) {
        std::string pattern = (fs::temp_directory_path() / "tarvex_dictionary_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        fs::create_directories(dir_ / "host");
        fs::create_directories(dir_ / "root");
        fs::create_directories(dir_ / "pdf");
        fs::copy_file(sample_db, dir_ / "lis.db");
        ::setenv("TARVEX_ROOT", (dir_ / "root").c_str(), 1);
        ::setenv("TARVEX_CODEPAGE", "936", 1);
        ::setenv("TARVEX_KEYS", "none", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
    }
    // Errors go into ec, so a folder that cannot be removed does not make the destructor throw.
    ~Dictionary() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // One Tdmd_main serves every kind in turn. The variables listed right after connecting form
    // the first table, and each must have an exact entry in kVariables or explain_variable throws.
    std::string write() {
        Tdmd_main dm;
        auto& vars = tarvex::engine::ReportVariables::instance();
        vars.clear();
        // As a host starts: its folder and connection, then its settings.
        const std::string host = (dir_ / "host").string();
        if (dm.Initialize([&] { return host; }, "Provider=SQLite;Data Source=" + (dir_ / "lis.db").string(), "") != 0)
            throw std::runtime_error("cannot open the sample database");
        dm.SetSysParams("<EXPORTPDFPATH>" + (dir_ / "pdf").string() + "</EXPORTPDFPATH><LOGINUSRNA>张医生</LOGINUSRNA>");

        std::ostringstream out;
        out << kBegin << "\n\n";
        out << "Set when the library connects (and again by f_changetitle and every option text):\n\n";
        out << "| variable | value |\n|---|---|\n";
        for (const std::string& n : vars.names()) out << "| `" << n << "` | " << cell(explain_variable(n)) << " |\n";

        for (const Kind& kind : kinds()) section(out, dm, kind);
        out << kEnd << "\n";
        return out.str();
    }

private:
    static std::string explain_variable(const std::string& n) {
        auto it = kVariables.find(n);
        if (it == kVariables.end()) throw std::runtime_error("no explanation for the report variable " + n);
        return it->second;
    }

    static std::vector<Kind> kinds() {
        using namespace tarvex::report;
        // Two read-only statements on the same copy (reports per unit, and one row per report),
        // handed to the custom report in turn as its five statements.
        const char* const units =
            "select u.RptUnitName as 报告单元, count(*) as 报告数, sum(r.Print_Count) as 打印次数 "
            "from lab_report r join lab_rptunit u on u.RptUnitID = r.RptUnitID group by u.RptUnitID, u.RptUnitName";
        const char* const reports =
            "select r.reportid as 报告单号, r.PatName as 姓名, u.RptUnitName as 报告单元, r.SampleNo as 样本号, "
            "r.Print_Count as 打印次数 from lab_report r join lab_rptunit u on u.RptUnitID = r.RptUnitID";
        // The least value differs by job: the laboratory report must return at least 1, and the
        // other jobs at least 0.
        auto must = [](int rc, int least, const std::string& what) {
            if (rc < least) throw std::runtime_error(what + " failed: " + std::to_string(rc));
        };
        return {
            {"Laboratory report", "f_tarvex, f_tarvex_auto, f_tarvex_lc, f_tarvex_ext, f_tarvex2pdf_ext, "
                                  "f_kovexreport_ext, f_tarvex_vyx (PrintLabReport)",
             // numbered results and pictures; microbiology; result groups by item code
             {"2612010001", "2612010003", "2612010005"},
             [must](Tdmd_main& dm, const std::string& no) {
                 must(dm.PrintLabReport(no, omExportPdf, 0, ""), 1, "report " + no);
             }},
            {"Blood issue form", "f_reportblood (PrintBloodIssueForm)", {"FX2612010001"},
             [must](Tdmd_main& dm, const std::string& no) {
                 must(dm.PrintBloodIssueForm(no, "", 0, omExportPdf), 0, "issue form");
             }},
            {"Cross-match form", "func_reportmatch (PrintCrossmatchForm)", {"PX2612010001"},
             [must](Tdmd_main& dm, const std::string& no) {
                 must(dm.PrintCrossmatchForm(no, "", 0, omExportPdf), 0, "cross-match form");
             }},
            {"Barcode label", "f_barcode, f_barcode1, f_barcode2 (PrintBarcodeLabel)", {"Q2612010001"},
             [must](Tdmd_main& dm, const std::string& no) {
                 // Any mode but print, preview and design loads the style and outputs nothing.
                 must(dm.PrintBarcodeLabel(no, 30, omExportPdf, 0, "", ""), 0, "labels");
             },
             false,
             {"db_reqinfo"}},
            {"Specimen list", "f_appreport, f_barprint (PrintSpecimenList)", {"Q2612010001,Q2612010002"},
             [must](Tdmd_main& dm, const std::string& ids) {
                 std::string message;
                 must(dm.PrintSpecimenList(ids, 31, omExportPdf, "", "", message), 0,
                      "specimen list " + message);
             }},
            {"Custom report", "f_customreport (PrintCustomReport)", {"five statements"},
             [must, units, reports](Tdmd_main& dm, const std::string&) {
                 std::string message;
                 must(dm.PrintCustomReport(32, omExportPdf, units, reports, units, reports, units, "", message), 0,
                      "custom report " + message);
             },
             true},
        };
    }

    // Runs every sample id of the kind and gathers datasets and variable patterns, then writes
    // three parts: the dataset table, the field tables not yet written, and the variables.
    void section(std::ostringstream& out, Tdmd_main& dm, const Kind& kind) {
        out << "\n### " << kind.title << "\n\n";
        out << "Exports: " << kind.runs << ". Sample runs: ";
        for (std::size_t i = 0; i < kind.ids.size(); ++i) out << (i ? ", " : "") << kind.ids[i];
        out << ".\n\n";

        // What each run showed: datasets in the order first seen, with the
        // fields they had then; the variables as patterns.
        std::vector<std::pair<std::string, Fields>> datasets;
        std::set<std::string> patterns;
        for (const std::string& id : kind.ids) {
            auto& vars = tarvex::engine::ReportVariables::instance();
            // Clearing before each run means only names this job sets count toward its patterns,
            // not those left by the connection or by earlier runs.
            vars.clear();
            kind.run(dm, id);
            std::set<std::string> label_columns;
            for (const auto& [name, dataset] : dm.rm_report.visible_datasets()) {
                // Every visible dataset must hold rows; any other kind of dataset stops the
                // program.
                auto* rows = dynamic_cast<tarvex::data::RowDataset*>(dataset);
                if (!rows) throw std::runtime_error("dataset " + name + " has no rows");
                auto* query = dynamic_cast<tarvex::data::Query*>(rows);
                // Only queries named in kind.reopened are reopened, and only when the job left
                // them closed, so that their fields can be listed.
                if (query && !query->active() && kind.reopened.count(name)) query->open();
                if (name == "db_reqinfo")
                    for (const auto& f : rows->fields()) label_columns.insert(f.name);
                Fields fields;
                for (const auto& f : rows->fields()) fields.push_back({f, rows->has_display_handler(f.name)});
                // Datasets keep the order in which they were first seen; a dataset met again in a
                // later run is merged, and merge throws unless the fields agree.
                auto seen = std::find_if(datasets.begin(), datasets.end(), [&](const auto& d) { return d.first == name; });
                if (seen == datasets.end()) datasets.emplace_back(name, std::move(fields));
                else merge(name, seen->second, fields);
            }
            for (const std::string& p : variable_patterns(vars.names(), label_columns)) patterns.insert(p);
        }

        out << "| dataset | fields |\n|---|---|\n";
        for (const auto& [name, fields] : datasets) {
            out << "| `" << name << "` | ";
            // name.back() is the statement's digit, so RDB_CUSTOMDT3 reads "statement 3"; a list
            // equal to one already written refers to the kind written under it.
            if (caller_statement(kind, name)) {
                out << "the columns of the caller's statement " << name.back();
            } else if (fields.empty()) {
                out << "none: the job does not open it";
            } else if (const auto it = shown_.find(name); it != shown_.end() && it->second == signature(fields)) {
                out << "as in " << titles_[name];
            } else {
                out << fields.size() << ", below";
            }
            out << " |\n";
        }

        for (const auto& [name, fields] : datasets) {
            if (caller_statement(kind, name) || fields.empty()) continue;
            const std::string sig = signature(fields);
            // A field table is written only when its signature differs from the one last written
            // under that dataset name; recording it here lets later kinds with identical fields
            // refer back.
            if (const auto it = shown_.find(name); it != shown_.end() && it->second == sig) continue;
            shown_[name] = sig;
            titles_[name] = kind.title;
            out << "\n`" << name << "`:\n\n| field | type | note |\n|---|---|---|\n";
            for (const auto& [f, shown] : fields) {
                std::string note;
                // A field may carry both notes, joined by "; "; a field with a display handler but
                // no entry in kDisplayTexts stops the program.
                if (f.calculated) note = "calculated: " + calculated_text(f.name);
                if (shown) {
                    const auto d = kDisplayTexts.find(f.name);
                    if (d == kDisplayTexts.end())
                        throw std::runtime_error("no explanation for the display text of " + f.name);
                    note += (note.empty() ? "" : "; ") + std::string("shown: ") + d->second;
                }
                out << "| " << cell(f.name) << " | " << type_text(f) << " | " << cell(note) << " |\n";
            }
        }

        out << "\nVariables the job sets:";
        if (patterns.empty()) out << " none beyond those of the connection.\n";
        else out << "\n\n| variable | value |\n|---|---|\n";
        // Walking kVariableList rather than the set prints the variables in the page's order and
        // not in sorted order.
        for (const auto& [p, text] : kVariableList)
            if (patterns.count(p)) out << "| `" << p << "` | " << cell(text) << " |\n";
    }

    static bool caller_statement(const Kind& kind, const std::string& name) {
        return kind.caller_fields && name.rfind("RDB_CUSTOMDT", 0) == 0;
    }

    // A field of a database answer takes its type from its first value: a
    // null reads as text. Runs that differ only there are merged; any other
    // difference means a dataset changes its fields from run to run.
    static void merge(const std::string& name, Fields& seen, const Fields& now) {
        using tarvex::data::FieldType;
        // A text field of size 0 is what a null first value yields. A typed field replaces an
        // untyped one, and an untyped newcomer is ignored; any other type difference, or any
        // difference in name, display or calculation, throws.
        auto untyped = [](const tarvex::data::FieldDef& f) { return f.type == FieldType::Text && f.size == 0; };
        bool same = seen.size() == now.size();
        for (std::size_t i = 0; same && i < seen.size(); ++i) {
            auto& a = seen[i];
            const auto& b = now[i];
            if (a.first.name != b.first.name || a.second != b.second || a.first.calculated != b.first.calculated) {
                same = false;
            } else if (type_text(a.first) != type_text(b.first)) {
                if (untyped(a.first)) a.first = b.first;
                else if (!untyped(b.first)) same = false;
            }
        }
        if (!same) throw std::runtime_error("dataset " + name + " has other fields in another run");
    }

    // One entry per field, as name, colon, type text, then c when calculated and d when shown
    // through a display handler, e.g. "X:integerd;".
    static std::string signature(const Fields& fields) {
        std::string s;
        for (const auto& [f, shown] : fields)
            s += f.name + ":" + type_text(f) + (f.calculated ? "c" : "") + (shown ? "d" : "") + ";";
        return s;
    }

    fs::path dir_;
    std::map<std::string, std::string> shown_;   // dataset -> field signature written
    std::map<std::string, std::string> titles_;  // dataset -> kind it was written under
};

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened throws, and main turns that into exit code 1.
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The page's section between the markers, markers included; npos when absent.
std::pair<std::size_t, std::size_t> section_of(const std::string& page) {
    const std::size_t b = page.find(kBegin);
    const std::size_t e = page.find(kEnd);
    // When either marker is missing, or the end marker comes before the begin marker, the start is
    // npos.
    if (b == std::string::npos || e == std::string::npos || e < b) return {std::string::npos, 0};
    std::size_t end = e + std::string(kEnd).size();
    // One newline after the end marker is included in the section, matching the newline that
    // write() puts after kEnd, so a replacement does not double it.
    if (end < page.size() && page[end] == '\n') ++end;
    return {b, end};
}

}  // namespace

// Exit codes: 0 when printed, written or equal; 1 on any error or a differing page; 2 for a wrong
// count of arguments or an unknown option. All jobs run before the option is checked.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::cerr << "usage: " << argv[0] << " SAMPLE_DB [--write|--check PAGE]\n";
        return 2;
    }
    try {
        const std::string generated = Dictionary(argv[1]).write();
        if (argc == 2) {
            std::cout << generated;
            return 0;
        }
        const std::string mode = argv[2], page_path = argv[3];
        std::string page = read_file(page_path);
        const auto [b, e] = section_of(page);
        if (b == std::string::npos) {
            std::cerr << page_path << ": no data dictionary markers\n";
            return 1;
        }
        if (mode == "--check") {
            // The comparison covers the whole section, both markers included, byte for byte.
            if (page.compare(b, e - b, generated) == 0) return 0;
            std::cerr << page_path << ": the data dictionary differs from the code; run\n  " << argv[0] << " "
                      << argv[1] << " --write " << page_path << "\n";
            std::istringstream want(generated), have(page.substr(b, e - b));
            // The loop runs while either side still has lines; an exhausted side reads as an empty
            // line, so a section that is only shorter still shows where it ends.
            for (int line = 1; want || have; ++line) {
                std::string w, h;
                std::getline(want, w);
                std::getline(have, h);
                if (w != h) {
                    std::cerr << "first difference, line " << line << " of the section:\n  page: " << h
                              << "\n  code: " << w << "\n";
                    break;
                }
            }
            return 1;
        }
        if (mode == "--write") {
            page.replace(b, e - b, generated);
            // The whole page is rewritten, with only the section between the markers replaced.
            std::ofstream(page_path, std::ios::binary) << page;
            return 0;
        }
        std::cerr << "unknown option " << mode << "\n";
        return 2;
    } catch (const std::exception& e) {
        // A missing explanation, a failed job or a change in a dataset's fields all end here.
        std::cerr << "tarvex_template_dictionary: " << e.what() << "\n";
        return 1;
    }
}
