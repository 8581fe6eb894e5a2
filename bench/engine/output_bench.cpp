// Our outputs of a one-page lab report (40 result rows with Chinese item
// names and flags, a QR code, two signature pictures) and a 20-page report,
// beside the floor: the same content drawn with plain cairo + pango calls
// (a fresh pango layout per text, pictures decoded once beforehand) straight
// to a PDF surface and to a JPEG file. The ratios ours / floor are printed at
// the end; the target is at most 1.5.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fstream>
#include <sstream>

#include "engine/image_cache.h"
#include "engine/render.h"
#include "engine/report.h"
#include "engine/template_stream.h"
#include "engine/text_layout.h"
#include "../plain_output.h"
#include "output_test_support.h"
#include "vector_dataset.h"

namespace {

using namespace tarvex::engine;
using namespace tarvex::bench;

// Builds a prepared report directly from lab_report_page(40, p) for each page, with no template or
// layout step.
PreparedReport make_report(int pages) {
    PreparedReport r;
    r.document_name = "报告单 20261212001";
    for (int p = 1; p <= pages; ++p) r.pages.push_back(test::lab_report_page(40, p));
    return r;
}

// Function-local statics: each report is built once and keeps one address, which floor_of uses as
// its key.
const PreparedReport& one_page() {
    static const PreparedReport r = make_report(1);
    return r;
}
const PreparedReport& twenty_pages() {
    static const PreparedReport r = make_report(20);
    return r;
}

// One output folder for the whole process, shared by both JPEG benchmarks.
test::TempDir& out_dir() {
    static test::TempDir dir;
    return dir;
}

// --- the floor -------------------------------------------------------------

struct Floor {
    // Each font family is resolved once in the constructor, so draw only looks the resolved name
    // up while it is timed.
    std::map<std::string, std::string> families;     // template name -> installed family
    // Decoded surfaces keyed by the shared ImageData pointer: a picture used by several items or
    // pages is decoded once and owned here until ~Floor.
    std::map<const ImageData*, cairo_surface_t*> images;

    // Walks every item of every page before any timing; every picture is decoded as PNG.
    explicit Floor(const PreparedReport& r) {
        for (const Page& page : r.pages)
            for (const Item& item : page.items) {
                if (const auto* t = std::get_if<TextItem>(&item))
                    if (!families.count(t->font.family))
                        families[t->font.family] = resolved_font_family(t->font.family);
                if (const auto* im = std::get_if<ImageItem>(&item))
                    if (!images.count(im->image.get())) images[im->image.get()] = decode_png(im->image->bytes);
            }
    }
    ~Floor() {
        for (auto& [k, s] : images) cairo_surface_destroy(s);
    }

    // cairo PNG read callback over a (pointer, remaining) pair. It copies n bytes and advances; a
    // request for more bytes than remain returns CAIRO_STATUS_READ_ERROR.
    static cairo_status_t read(void* closure, unsigned char* out, unsigned int n) {
        auto* p = static_cast<std::pair<const std::uint8_t*, std::size_t>*>(closure);
        if (p->second < n) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, p->first, n);
        p->first += n;
        p->second -= n;
        return CAIRO_STATUS_SUCCESS;
    }
    // The cursor lives on this stack frame, because cairo reads the whole stream within this call.
    static cairo_surface_t* decode_png(const std::vector<std::uint8_t>& bytes) {
        std::pair<const std::uint8_t*, std::size_t> cursor{bytes.data(), bytes.size()};
        return cairo_image_surface_create_from_png_stream(read, &cursor);
    }

    // Draws text, line, picture and barcode items and skips any other kind. Each text gets a fresh
    // pango layout, which is released after drawing.
    void draw(cairo_t* cr, const Page& page) {
        for (const Item& item : page.items) {
            if (const auto* t = std::get_if<TextItem>(&item)) {
                PangoLayout* layout = plain_text_layout(cr, *t, families[t->font.family], true);
                set_rgb(cr, t->font.color);
                cairo_move_to(cr, t->box.x + t->padding, t->box.y + t->padding);
                pango_cairo_show_layout(cr, layout);
                g_object_unref(layout);
            } else if (const auto* l = std::get_if<LineItem>(&item)) {
                plain_line(cr, *l);
            } else if (const auto* im = std::get_if<ImageItem>(&item)) {
                cairo_surface_t* s = images[im->image.get()];
                const double sx = im->box.w / cairo_image_surface_get_width(s);
                const double sy = im->box.h / cairo_image_surface_get_height(s);
                // The smaller factor keeps the aspect ratio, anchored at the box's top-left. A 160
                // x 60 picture in an 80 x 40 box gets k = min(0.5, 0.667) = 0.5 and fills 80 x 30.
                const double k = std::min(sx, sy);
                cairo_save(cr);
                cairo_translate(cr, im->box.x, im->box.y);
                cairo_scale(cr, k, k);
                cairo_set_source_surface(cr, s, 0, 0);
                cairo_paint(cr);
                cairo_restore(cr);
            } else if (const auto* b = std::get_if<BarcodeItem>(&item)) {
                plain_barcode(cr, *b);
            }
        }
    }

    // Writes all pages into one in-memory PDF. The surface takes the first page's size, and
    // cairo_show_page starts each following page.
    std::vector<std::uint8_t> pdf(const PreparedReport& r) {
        std::vector<std::uint8_t> out;
        cairo_surface_t* s = cairo_pdf_surface_create_for_stream(
            [](void* c, const unsigned char* d, unsigned int n) {
                auto* v = static_cast<std::vector<std::uint8_t>*>(c);
                v->insert(v->end(), d, d + n);
                return CAIRO_STATUS_SUCCESS;
            },
            &out, r.pages[0].width, r.pages[0].height);
        cairo_t* cr = cairo_create(s);
        for (const Page& page : r.pages) {
            draw(cr, page);
            cairo_show_page(cr);
        }
        cairo_destroy(cr);
        // cairo_surface_finish writes the remaining PDF output into out before it is returned.
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
        return out;
    }

    void jpeg(const PreparedReport& r, const std::string& base, double scale) {
        for (std::size_t k = 0; k < r.pages.size(); ++k) {
            const Page& page = r.pages[k];
            // Pixel size is points at 96 dpi times scale. A 595.28 pt wide page gives
            // lround(793.7) = 794 at scale 1 and 1587 at scale 2.
            const int w = int(std::lround(page.width * 96 / 72 * scale));
            const int h = int(std::lround(page.height * 96 / 72 * scale));
            char name[32];
            // Page k is written to base followed by a four-digit, one-based number, e.g. 0001.jpg
            // for the first page.
            std::snprintf(name, sizeof name, "%04zu.jpg", k + 1);
            plain_jpeg_page(base + name, w, h, 96 / 72.0 * scale,
                                           [&](cairo_t* cr) { draw(cr, page); });
        }
    }
};

// One Floor per report address, created on first use and kept for the whole process, so its
// decoding and font resolution stay outside the timed loops.
Floor& floor_of(const PreparedReport& r) {
    static std::map<const PreparedReport*, Floor*> floors;
    auto& f = floors[&r];
    if (!f) f = new Floor(r);
    return *f;
}

// Layout measures every text box before the page is drawn (stretching boxes
// need their height); ours includes that step, the floor has none.
void measure_all(const PreparedReport& r) {
    // The text heights are summed and the sum is passed to DoNotOptimize, so the measurements are
    // not discarded.
    TextMeasurer& m = default_text_measurer();
    double sum = 0;
    for (const Page& page : r.pages)
        for (const Item& item : page.items)
            if (const auto* t = std::get_if<TextItem>(&item)) sum += m.text_height(*t);
    benchmark::DoNotOptimize(sum);
}

// ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MB. It is the process's peak so
// far, which includes the benchmarks that ran earlier.
void peak_rss(benchmark::State& state) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
}

// --- benchmarks ------------------------------------------------------------

// The same kind of page made the way the data module makes it: a template
// (lab_template.json) filled from datasets by the Report facade.
struct TemplateLab {
    // The datasets are registered with the report by address, so they are kept as members beside
    // it.
    Report report;
    tarvex::test::VectorDataset pat, detail, sign1, sign2;

    // Reads the whole template file from the bench folder given at build time by TARVEX_BENCH_DIR.
    static std::string read_template() {
        std::ifstream in(std::string(TARVEX_BENCH_DIR) + "/lab_template.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Forty rows cycling through 20 names. v = (r*37+11) % 100 sets both the value and the flag. r
    // = 0 gives 11, '1.1' and flag L (v < 15); r = 5 gives 96, '9.6' and flag H (v > 85); r = 3
    // gives 22, '2.2' and no flag. Units alternate with row parity.
    static std::vector<std::vector<std::string>> results() {
        static const char* names[] = {"白细胞计数", "红细胞计数", "血红蛋白", "红细胞压积", "平均红细胞体积",
                                      "血小板计数", "中性粒细胞百分比", "淋巴细胞百分比", "谷丙转氨酶",
                                      "谷草转氨酶", "总胆红素", "直接胆红素", "总蛋白", "白蛋白",
                                      "尿素氮", "肌酐", "尿酸", "葡萄糖", "总胆固醇", "甘油三酯"};
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < 40; ++r) {
            const int v = (r * 37 + 11) % 100;
            rows.push_back({names[r % 20], std::to_string(v / 10) + "." + std::to_string(v % 10),
                            v < 15 ? "L" : v > 85 ? "H" : "", r % 2 ? "g/L" : "10^9/L", "3.5-9.5"});
        }
        return rows;
    }
    // A one-row dataset whose 签名 field holds a 160 x 60 PNG made by signature_png, with a separate
    // seed for each signer.
    static tarvex::test::VectorDataset signature(int seed) {
        return tarvex::test::VectorDataset(
            {"签名"}, {{tarvex::data::Value::blob(test::signature_png(160, 60, seed))}});
    }

    // The datasets are filled in the initializer list before the constructor body registers them
    // by address.
    TemplateLab()
        : pat(tarvex::test::VectorDataset::texts(
              {"姓名", "性别", "年龄", "科室", "床号", "样本号", "二维码"},
              {{"张三", "男", "45岁", "内科", "12", "20261212001",
                "https://lis.example/report/20261212001"}})),
          detail(tarvex::test::VectorDataset::texts({"名称", "结果", "标志", "单位", "参考范围"}, results())),
          sign1(signature(1)),
          sign2(signature(2)) {
        // The JSON becomes a template, which is serialized to the stream form and loaded from that
        // blob.
        report.load_from_blob(template_to_stream(template_from_json(read_template())));
        SetReportVariable("医院名称", std::string("某某市第一人民医院"));
        report.add_dataset("db_pat", &pat);
        report.add_dataset("db_detail", &detail);
        report.add_dataset("sign_testman", &sign1);
        report.add_dataset("sign_checkman", &sign2);
        for (const char* name : {"db_pat", "db_detail", "sign_testman", "sign_checkman"})
            report.set_dataset_visible(name, true);
        report.set_main_dataset("db_pat");
    }
};

// Allocated once and never freed; both template benchmarks share this report and its datasets.
TemplateLab& template_lab() {
    static TemplateLab* lab = new TemplateLab();
    return *lab;
}

// prepare runs before timing and its result is copied into a static. The floor therefore draws
// already prepared pages, and that copy is what floor_of caches by address.
void BM_Floor_TemplatePagePdf(benchmark::State& state) {
    TemplateLab& lab = template_lab();
    lab.report.prepare();
    static const PreparedReport prepared = lab.report.prepared();
    Floor& f = floor_of(prepared);
    for (auto _ : state) benchmark::DoNotOptimize(f.pdf(prepared));
    state.counters["pages"] = double(prepared.pages.size());
}
// Ours repeats prepare inside the timed loop, so its time covers filling the template from the
// datasets plus writing the PDF, against the floor's drawing alone.
void BM_Ours_PrepareAndPdf(benchmark::State& state) {
    TemplateLab& lab = template_lab();
    for (auto _ : state) {
        lab.report.prepare();
        benchmark::DoNotOptimize(pdf_bytes(lab.report.prepared()));
    }
    state.counters["pages"] = double(lab.report.page_count());
}
BENCHMARK(BM_Floor_TemplatePagePdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_PrepareAndPdf)->Unit(benchmark::kMillisecond);

void BM_Floor_Pdf(benchmark::State& state) {
    // Argument 1 selects the one-page report; any other value selects the twenty-page one.
    const PreparedReport& r = state.range(0) == 1 ? one_page() : twenty_pages();
    Floor& f = floor_of(r);
    for (auto _ : state) benchmark::DoNotOptimize(f.pdf(r));
    state.counters["pages"] = double(r.pages.size());
}
// Each iteration measures every text height first, as layout would, and then writes the PDF.
void BM_Ours_MeasureAndPdf(benchmark::State& state) {
    const PreparedReport& r = state.range(0) == 1 ? one_page() : twenty_pages();
    for (auto _ : state) {
        measure_all(r);
        benchmark::DoNotOptimize(pdf_bytes(r));
    }
    state.counters["pages"] = double(r.pages.size());
    peak_rss(state);
}
void BM_Floor_Jpeg(benchmark::State& state) {
    // The argument is in tenths: 10 gives scale 1.0 and 20 gives 2.0.
    const double scale = state.range(0) / 10.0;
    Floor& f = floor_of(one_page());
    const std::string base = out_dir().file("floor");
    for (auto _ : state) f.jpeg(one_page(), base, scale);
}
void BM_Ours_MeasureAndJpeg(benchmark::State& state) {
    const double scale = state.range(0) / 10.0;
    const std::string path = out_dir().file("ours.jpg");
    for (auto _ : state) {
        measure_all(one_page());
        // The same file path is overwritten on each iteration.
        benchmark::DoNotOptimize(export_jpeg(one_page(), path, scale));
    }
}

BENCHMARK(BM_Floor_Pdf)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_MeasureAndPdf)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_Jpeg)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_MeasureAndJpeg)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// Prints ours / floor for each pair after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps each run's adjusted real time under its full benchmark name, e.g. BM_Floor_Pdf/20, for
    // the ratios printed in Finalize.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Each pair is ours first, then floor. A pair is printed only when both benchmarks ran, so
        // filtering out either one drops its line.
        const std::pair<const char*, const char*> pairs[] = {
            {"BM_Ours_PrepareAndPdf", "BM_Floor_TemplatePagePdf"},
            {"BM_Ours_MeasureAndPdf/1", "BM_Floor_Pdf/1"},
            {"BM_Ours_MeasureAndPdf/20", "BM_Floor_Pdf/20"},
            {"BM_Ours_MeasureAndJpeg/10", "BM_Floor_Jpeg/10"},
            {"BM_Ours_MeasureAndJpeg/20", "BM_Floor_Jpeg/20"},
        };
        std::printf("\nours / floor (target <= 1.5):\n");
        for (const auto& [ours, floor] : pairs)
            if (times_.count(ours) && times_.count(floor))
                std::printf("  %-28s %6.2f ms / %6.2f ms = %.2f\n", ours, times_[ours], times_[floor],
                            times_[ours] / times_[floor]);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

// Runs the registered benchmarks through RatioReporter instead of the default console reporter, so
// the ratios follow the usual table.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
