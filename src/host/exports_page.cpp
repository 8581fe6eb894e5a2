// Page exports: paper, orientation, margins and printer of later lab reports.
#include "host/export_guard.h"
#include "host/exports.h"
#include "report/dm_main.h"

using tarvex::host::guarded_export;
using tarvex::host::text_arg;
using tarvex::report::Tdmd_main;

namespace {

// A custom paper size, the only one f_lissetpage knows.
constexpr int kCustomPaper = 256;

// Its argument order (paper, orientation, then sizes and margins) differs from the exports'; the
// sizes and margins are all doubles, so a swapped pair still compiles and sets the wrong value.
int set_page(const char* export_name, int paper_size, int orientation, double width, double height,
             double margin_left, double margin_top, double margin_right, double margin_bottom,
             const char* printer_name) {
    // The guard's -1 is also the refusal answer, so the host cannot tell a failed call from
    // refused values.
    return guarded_export(export_name, -1, [&](Tdmd_main& dm) {
        return dm.SetPageSettings(paper_size, orientation, width, height, margin_left, margin_top, margin_right,
                                  margin_bottom, text_arg(printer_name));
    });
}

}  // namespace

int f_lissetpage(double width, double height, double margin_left, double margin_top,
                 int orientation) {
    // The paper code is always 256, so width and height are always applied; the null printer
    // becomes the empty text, which empties any stored printer name.
    return set_page("f_lissetpage", kCustomPaper, orientation, width, height, margin_left,
                    margin_top, 0.0, 0.0, nullptr);
}

int f_setpage(int paper_size, double width, double height, double margin_left, double margin_top,
              int orientation) {
    // Right and bottom margins are forced to 0, and with no printer argument the stored printer
    // name is emptied.
    return set_page("f_setpage", paper_size, orientation, width, height, margin_left, margin_top,
                    0.0, 0.0, nullptr);
}

int f_setpaper(int paper_size, double width, double height, double margin_left, double margin_top,
               int orientation, const char* printer_name) {
    return set_page("f_setpaper", paper_size, orientation, width, height, margin_left, margin_top,
                    0.0, 0.0, printer_name);
}

int f_setpapersize(int paper_size, double width, double height, double margin_left,
                   double margin_top, double margin_right, double margin_bottom, int orientation,
                   const char* printer_name) {
    // The only page export that passes its own right and bottom margins through.
    return set_page("f_setpapersize", paper_size, orientation, width, height, margin_left,
                    margin_top, margin_right, margin_bottom, printer_name);
}
