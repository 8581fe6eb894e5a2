/*
 * Holds the checks that the fuzz targets and the saved-corpus test run on each input. Each returns
 * an empty string when the input behaved and a message otherwise. Template bytes that fail to load
 * count as behaved. The stream check lays the template out with FixedMeasurer, then compares its
 * JSON before and after a save and reload. The render check lays out with the default measurer,
 * writes a PDF of at most three pages, and sets and then clears the shared ReportVariables. The
 * RTF check uses its first byte to choose the code page.
 */
#include "fuzz_checks.h"

#include <exception>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/layout.h"
#include "engine/dialog.h"
#include "engine/objects/rtf_reader.h"
#include "engine/render.h"
#include "engine/report.h"
#include "engine/template_expr.h"
#include "engine/template_stream.h"
#include "engine/text_measure.h"
#include "fixed_measurer.h"
#include "platform/error.h"
#include "vector_dataset.h"

namespace tarvex::test {
namespace {

// Answers expressions with two variables and one field of db. Any other field of db throws Error,
// and other datasets and names come back empty, so the evaluator meets values, misses and
// failures.
class FuzzContext final : public engine::ExprContext {
public:
    std::optional<data::Value> variable(const std::string& name) override {
        if (name == "n") return data::Value::integer(7);
        if (name == "s") return data::Value::text("检验");
        return std::nullopt;
    }
    std::optional<data::Value> field(const std::string& ds, const std::string& f) override {
        if (ds != "db") return std::nullopt;
        if (f != "x") throw Error("no field " + f);
        return data::Value::text("1.5");
    }
};

}  // namespace

std::string check_template_stream(const std::uint8_t* data, std::size_t size) {
    engine::Template t;
    try {
        t = engine::template_from_stream(data, size);
    } catch (const Error&) {
        return {};
    }
    // Whatever loads can be laid out (or is refused with an error).
    try {
        // Three rows with a repeated g value give group expressions both an unchanged and a
        // changed value. The same dataset is registered under four names, so a template that uses
        // any of them finds rows.
        auto db = VectorDataset::texts({"x", "g"}, {{"1", "a"}, {"2", "a"}, {"3", "b"}});
        FixedMeasurer measurer;
        engine::LayoutInput in;
        in.templ = &t;
        for (const char* name : {"db", "db_detail", "db_pat", "db_med"}) in.datasets.emplace_back(name, &db);
        engine::PreparedReport r = engine::layout_report(in, measurer);
        // Bounds runaway pagination: a template that lays out beyond this many pages is reported.
        if (r.pages.size() > 100000) return "a template laid out to more than 100000 pages";
    } catch (const Error&) {
    }
    try {
        // JSON is the form compared: the first load's JSON must equal the JSON of the template
        // after it is written to a stream and loaded back. Unlike the first load, a reload that
        // throws is a fault.
        std::string json = engine::template_to_json(t);
        engine::Template again = engine::template_from_stream(engine::template_to_stream(t));
        if (engine::template_to_json(again) != json) return "a loaded template changed on a save and load";
    } catch (const Error& e) {
        return std::string("a loaded template did not load again: ") + e.what();
    }
    return {};
}

std::string check_template_render(const std::uint8_t* data, std::size_t size) {
    engine::Template t;
    try {
        t = engine::template_from_stream(data, size);
    } catch (const Error&) {
        return {};
    }
    // Plain text, number-like text, an RTF text and a range give text objects and conditions over
    // these names varied content. detail's columns mix float, text, integer and null values.
    auto pat = VectorDataset::texts({"姓名", "金额", "急诊标志", "备注", "参考范围"},
                                    {{"张三", "12345.67", "1", "{\\rtf1 \\b x\\b0\\par y}", "3.5-9.5"}});
    VectorDataset detail({"名称", "项目类别", "数值结果", "结果单位"},
                         {{data::Value::text("WBC"), data::Value::text("血常规"), data::Value::floating(5.92),
                           data::Value::text("10<sup>9</sup>/L")},
                          {data::Value::text("RBC"), data::Value::text("血常规"), data::Value::text("阴性"),
                           data::Value::null()},
                          {data::Value::text("ALT"), data::Value::text("生化"), data::Value::integer(-40),
                           data::Value::text("U/L")}});
    auto& variables = engine::ReportVariables::instance();
    variables.set("医院名称", std::string("检验科"));
    variables.set("n", std::int64_t{7});
    // Each dialog's defaults become report variables; a later dialog overwrites a name an earlier
    // one set.
    for (const engine::Dialog& dialog : t.dialogs)
        for (const auto& [name, value] : engine::dialog_defaults(dialog, "2026-12-13")) variables.set(name, value);
    std::string fault;
    try {
        engine::LayoutInput in;
        in.templ = &t;
        in.datasets = {{"db_pat", &pat}, {"db_detail", &detail}};
        in.main_dataset = "db_pat";
        std::vector<std::string> notes;
        in.notes = &notes;
        engine::PreparedReport r = engine::layout_report(in, engine::default_text_measurer());
        if (r.pages.size() > 100000) fault = "a template laid out to more than 100000 pages";
        // The first pages show what each kind draws; drawing them all would
        // spend the input's time on repeats.
        if (r.pages.size() > 3) r.pages.resize(3);
        // An empty PDF is the only drawing fault. An Error from layout or drawing is accepted and
        // leaves fault as it already stood.
        if (engine::pdf_bytes(r, {.title = "fuzz", .fixed_date = true}).empty()) fault = "an empty PDF";
    } catch (const Error&) {
    }
    // The variables live in a process-wide singleton; clearing them keeps one input's values out
    // of the next.
    variables.clear();
    return fault;
}

std::string check_expression(const std::uint8_t* data, std::size_t size) {
    // The bytes, including any zero bytes, are taken as one text and fed both to the expression
    // evaluator and to bracketed-text expansion. Only Error may leave either call.
    std::string text(reinterpret_cast<const char*>(data), size);
    FuzzContext context;
    try {
        engine::evaluate_expression(text, context);
    } catch (const Error&) {
    }
    try {
        engine::expand_text(text, context);
    } catch (const Error&) {
    }
    return {};
}

std::string check_rtf_reader(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    // The first byte picks an entry modulo the array's eight entries, so byte 9 picks the second;
    // the last entry passes 0.
    static constexpr int kCodepages[] = {936, 65001, 1252, 950, 932, 949, 1251, 0};
    const int codepage = kCodepages[data[0] % std::size(kCodepages)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<engine::RichParagraph> paragraphs;
    try {
        // Unlike the template checks, any std::exception from the reader counts as a fault.
        paragraphs = engine::read_rtf(text, codepage);
    } catch (const std::exception& e) {
        return std::string("read_rtf threw: ") + e.what();
    }
    // At most one paragraph per byte plus one: an empty text may give one paragraph, and three
    // bytes at most four.
    if (paragraphs.size() > text.size() + 1)
        return std::to_string(paragraphs.size()) + " paragraphs from " + std::to_string(text.size()) + " bytes";
    return {};
}

}  // namespace tarvex::test
