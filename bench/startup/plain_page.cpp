// The reference of the start-up benchmark: a plain one-shot cairo + pango
// program that draws a page comparable to the sample haematology report
// (title, patient lines, a table of result rows in the same fonts, frames,
// the report's pictures) into a PDF and ends. No library of ours.
//   startup_plain_page FOLDER   (FOLDER holds pic1.png ... written by the driver)
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>

namespace {

// Sets the layout's text, then draws it with its top-left corner at (x, y); the font is whatever
// description was last set on the layout, so callers switch fonts on the layout before calling.
void text(cairo_t* cr, PangoLayout* layout, double x, double y, const char* s) {
    pango_layout_set_text(layout, s, -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

}  // namespace

int main(int argc, char** argv) {
    // A missing FOLDER ends the program with 2, apart from the 1 it returns when cairo fails to
    // write the PDF.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // An A4 page in PDF points (595.28 x 841.89), written to plain.pdf inside FOLDER.
    cairo_surface_t* surface = cairo_pdf_surface_create((folder + "/plain.pdf").c_str(), 595.28, 841.89);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* title = pango_font_description_from_string("SimHei Bold 16");
    PangoFontDescription* body = pango_font_description_from_string("SimSun 9");

    pango_layout_set_font_description(layout, title);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, layout, 190, 30, "某某医院检验科 血常规检验报告单");
    pango_layout_set_font_description(layout, body);
    const char* header[] = {"姓名: 张三", "性别: 男", "年龄: 45岁", "科室: 血液内科", "床号: 12",
                            "样本号: 20261201001", "标本: 全血", "送检医生: 李四"};
    // Eight header lines in two rows of four: x = 40 + (i % 4) * 130, y = 60 + (i / 4) * 14, so i
    // = 5 lands at x 170, y 74.
    for (int i = 0; i < 8; ++i) text(cr, layout, 40 + (i % 4) * 130, 60 + (i / 4) * 14, header[i]);
    cairo_set_line_width(cr, 0.75);
    cairo_move_to(cr, 40, 92);
    cairo_line_to(cr, 555, 92);
    cairo_stroke(cr);
    const char* columns[] = {"序号", "项目", "结果", "标志", "单位", "参考范围"};
    const double xs[] = {40, 70, 220, 290, 330, 420};
    for (int c = 0; c < 6; ++c) text(cr, layout, xs[c], 96, columns[c]);
    const char* items[] = {"白细胞计数 WBC", "红细胞计数 RBC", "血红蛋白 HGB", "红细胞压积 HCT",
                           "平均红细胞体积 MCV", "血小板计数 PLT", "中性粒细胞百分比", "淋巴细胞百分比"};
    char line[64];
    // Twenty-four rows 13 pt apart from y 112, so the last starts at 411; item names repeat every
    // eight rows and results step by 1.37 from 3.5 (row 24 shows 35.01).
    for (int r = 0; r < 24; ++r) {
        const double y = 112 + r * 13;
        std::snprintf(line, sizeof line, "%d", r + 1);
        text(cr, layout, xs[0], y, line);
        text(cr, layout, xs[1], y, items[r % 8]);
        std::snprintf(line, sizeof line, "%.2f", 3.5 + r * 1.37);
        text(cr, layout, xs[2], y, line);
        // Three is tested before five, so r = 0 and r = 15 take the up arrow, while r = 5 and r =
        // 10 take the down arrow.
        text(cr, layout, xs[3], y, r % 3 == 0 ? "↑" : (r % 5 == 0 ? "↓" : ""));
        text(cr, layout, xs[4], y, "10^9/L");
        text(cr, layout, xs[5], y, "3.50-9.50");
    }
    // The frame runs from y 94 to 426, around the column headers and all 24 rows.
    cairo_rectangle(cr, 38, 94, 519, 332);
    cairo_stroke(cr);
    // The report's pictures: graphs and signatures.
    for (int i = 1;; ++i) {
        const std::string file = folder + "/pic" + std::to_string(i) + ".png";
        // Reading stops at the first file cairo cannot load, so a gap in the numbering hides every
        // later picture; the failed surface is still destroyed.
        cairo_surface_t* pic = cairo_image_surface_create_from_png(file.c_str());
        if (cairo_surface_status(pic) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(pic);
            break;
        }
        const double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
        // The first three get a 160 pt longer side at y 440 and x 40, 215, 390; later ones get 60
        // pt at y 640, from x 40 in steps of 80.
        const double box = i <= 3 ? 160.0 : 60.0;
        const double scale = box / (w > h ? w : h);
        // Save and restore keep each picture's translation and scale off the next picture and the
        // footer text.
        cairo_save(cr);
        cairo_translate(cr, i <= 3 ? 40 + (i - 1) * 175 : 40 + (i - 4) * 80, i <= 3 ? 440 : 640);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);
    }
    text(cr, layout, 40, 720, "检验者:            审核者:            报告时间: 2026-12-12 10:00");
    pango_font_description_free(title);
    pango_font_description_free(body);
    g_object_unref(layout);
    cairo_show_page(cr);
    cairo_destroy(cr);
    // Finishing the surface writes the PDF, and its status afterwards tells whether writing
    // succeeded.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok ? 0 : 1;
}
