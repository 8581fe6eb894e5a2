#pragma once
// Band layout and pagination: template + report datasets + report variables
// into prepared pages. Free of cairo, pango and GTK: text sizes come from a
// TextMeasurer, everything else is arithmetic.
//
// Rules (docs/template-format.md repeats them for template authors):
// - Each template page starts a new prepared page; page numbers run on over
//   all template pages, TOTALPAGES is the count of the whole report.
// - Page: report title (first page of the template page only), page headers,
//   data, page footers at the bottom (their design height is kept free).
// - Data: each master band runs over the rows of its dataset (once when it
//   names none, never when its dataset takes no part), followed for each row
//   by the detail bands after it; group headers before a master band and
//   group footers after it belong to it, footers closing groups from the
//   innermost outwards. The report summary follows the last data.
// - A band that does not fit above the page footers moves to a new page; a
//   band taller than a whole page runs on over the following pages: each
//   object crossing a page's end splits where its kind breaks (text between
//   lines), else its items are divided (frames and lines continue, pictures
//   and barcodes crossing the end are cut there).
// - What an object draws, how tall it needs to be and where it breaks is
//   its kind's (objects/object_kind.h); the layout switches on no kind.
#include <string>
#include <utility>
#include <vector>

#include "data/dataset.h"
#include "engine/display_list.h"
#include "engine/template.h"
#include "engine/text_measure.h"

namespace tarvex::engine {

struct LayoutInput {
    const Template* templ = nullptr;
    //! The report datasets that take part (visible ones), by name.
    std::vector<std::pair<std::string, data::Dataset*>> datasets;
    //! Name of the main dataset: a name in an expression that is no report
    //! variable is looked up as a field of it.
    std::string main_dataset;
    std::string document_name;
    //! When set, receives the notes objects left for the report's log
    //! ("object <name>: <what>"), those of the pass that made the pages.
    std::vector<std::string>* notes = nullptr;
};

//! Lays out the report. Moves the datasets' current rows. Throws Error
//! naming the object whose expression or picture cannot be made.
PreparedReport layout_report(const LayoutInput& input, TextMeasurer& measurer);

//! The prepared pages as text, one primitive per line, numbers rounded to a
//! tenth of a point: what golden files of layout tests hold.
std::string dump_display_list(const PreparedReport& report);

}  // namespace tarvex::engine
