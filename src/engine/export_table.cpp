// The text boxes of prepared pages as a table: CSV and XLSX.
#include <xlsxwriter.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/export_internal.h"
#include "engine/render.h"
#include "engine/render_internal.h"
#include "engine/text_layout.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/late_library.h"
#include "platform/utf8.h"

namespace tarvex::engine {
namespace {

using detail::valid_utf8;

// One table cell: its row counted across the whole report, its column counted within its page, and
// the joined text of every box that falls in it.
struct Cell {
    std::size_t row, col;
    std::string text;
};

// Rows and columns are worked out per page, and each page's rows are stacked below the previous
// page's. Pages without text add no rows, and rows_out gets the total. Cells come out ordered by
// row, then column, because the map orders by (row, col) and row_base only grows; export_csv
// relies on that order.
std::vector<Cell> text_table(const PreparedReport& report, std::size_t& rows_out) {
    std::vector<Cell> cells;
    std::size_t row_base = 0;
    for (const Page& page : report.pages) {
        std::vector<const TextItem*> items;
        for (const Item& item : page.items)
            if (const auto* t = std::get_if<TextItem>(&item)) items.push_back(t);
        if (items.empty()) continue;
        // The stable sort keeps document order for boxes that share a top-left corner.
        std::stable_sort(items.begin(), items.end(), [](const TextItem* a, const TextItem* b) {
            return a->box.y < b->box.y || (a->box.y == b->box.y && a->box.x < b->box.x);
        });
        // Columns: left edges within a point of each other are one column.
        std::vector<double> lefts;
        for (const TextItem* t : items) lefts.push_back(t->box.x);
        std::sort(lefts.begin(), lefts.end());
        std::vector<double> columns;
        for (double x : lefts)
            if (columns.empty() || x - columns.back() > 1.0) columns.push_back(x);
        const auto column_of = [&](double x) {
            std::size_t best = 0;
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (columns[i] <= x + 1.0) best = i;
            return best;
        };
        std::map<std::pair<std::size_t, std::size_t>, std::string> page_cells;
        std::size_t row = 0;
        double row_top = items.front()->box.y;
        for (const TextItem* t : items) {
            // The test is against the row's first top, so gradual drift still splits rows.
            // Example: tops 100, 100.8, 101.5 put the third box in a new row.
            if (t->box.y - row_top > 1.0) {
                ++row;
                row_top = t->box.y;
            }
            // Boxes landing in the same row and column are joined with a space in sort order.
            std::string& cell = page_cells[{row, column_of(t->box.x)}];
            if (!cell.empty()) cell += ' ';
            cell += shown_text(*t);
        }
        for (auto& [pos, text] : page_cells) cells.push_back({row_base + pos.first, pos.second, text});
        // row is this page's last row index, so the page takes row + 1 rows.
        row_base += row + 1;
    }
    rows_out = row_base;
    return cells;
}

// A field is quoted only when it holds a comma, quote, CR or LF, and inner quotes are doubled.
// Example: a"b,c becomes "a""b,c".
std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Sheet names: at most 31 characters, none of []:*?/\ and no quote.
std::string sheet_name(const std::string& document_name) {
    const std::string doc = valid_utf8(document_name);
    std::string name;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < doc.size() && characters < 31;) {
        const std::size_t n = platform::utf8_char_length(doc, at);
        if (n > 1 || !std::strchr("[]:*?/\\'", doc[at])) {
            name.append(doc, at, n);
            ++characters;
        }
        at += n;
    }
    return name;
}

}  // namespace

void export_csv(const PreparedReport& report, const std::string& path) {
    std::size_t rows = 0;
    std::vector<Cell> cells = text_table(report, rows);
    std::string out = "\xEF\xBB\xBF";
    std::size_t c = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        std::size_t col = 0;
        // Commas pad up to each cell's column, and c carries over between rows. Example: cells
        // (0,0) "a" and (0,2) "b" give a,,b and then CRLF.
        for (; c < cells.size() && cells[c].row == r; ++c) {
            for (; col < cells[c].col; ++col) out += ',';
            out += csv_field(valid_utf8(cells[c].text));
        }
        out += "\r\n";
    }
    // The whole text is built in memory and handed over in one write.
    platform::write_file_atomically(path, out);
}

namespace {

// The spreadsheet writer is loaded at the first spreadsheet export: a
// process that never writes one never maps it.
struct SpreadsheetWriter {
    decltype(&::workbook_new) new_workbook = nullptr;
    decltype(&::workbook_add_worksheet) add_worksheet = nullptr;
    decltype(&::worksheet_write_string) write_string = nullptr;
    decltype(&::workbook_close) close = nullptr;
    decltype(&::lxw_strerror) strerror = nullptr;
    std::string error;
};

const SpreadsheetWriter& spreadsheet_writer() {
    // The load runs once per process, and a failure is kept in error rather than thrown. Each
    // later call throws the same message without retrying the load.
    static const SpreadsheetWriter loaded = [] {
        SpreadsheetWriter w;
        platform::LateLibrary lib("libxlsxwriter.so.4");
        lib.take(w.new_workbook, "workbook_new");
        lib.take(w.add_worksheet, "workbook_add_worksheet");
        lib.take(w.write_string, "worksheet_write_string");
        lib.take(w.close, "workbook_close");
        lib.take(w.strerror, "lxw_strerror");
        w.error = lib.error();
        return w;
    }();
    if (!loaded.error.empty()) throw Error("the spreadsheet writer cannot be loaded: " + loaded.error);
    return loaded;
}

}  // namespace

void export_xlsx(const PreparedReport& report, const std::string& path) {
    std::size_t rows = 0;
    std::vector<Cell> cells = text_table(report, rows);
    const SpreadsheetWriter& xlsx = spreadsheet_writer();
    // The workbook writer opens its file by name: it is given the temporary.
    platform::AtomicFile file(path);
    // Any exception before commit leaves the final path uncommitted.
    lxw_workbook* workbook = xlsx.new_workbook(file.temp_path().c_str());
    if (!workbook) throw Error("cannot create workbook " + path);
    const std::string name = sheet_name(report.document_name);
    // An empty name passes nullptr, letting the library choose its default sheet name. If the
    // cleaned name is still refused, the sheet is added again with the default.
    lxw_worksheet* sheet = xlsx.add_worksheet(workbook, name.empty() ? nullptr : name.c_str());
    if (!sheet) sheet = xlsx.add_worksheet(workbook, nullptr);
    for (const Cell& cell : cells) {
        // Cells past the worksheet's row or column limits are skipped without error.
        if (cell.row >= LXW_ROW_MAX || cell.col >= LXW_COL_MAX) continue;
        xlsx.write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.col), valid_utf8(cell.text).c_str(),
                          nullptr);
    }
    // Closing is what writes the workbook, so the file is committed only after it succeeds.
    const lxw_error err = xlsx.close(workbook);
    if (err != LXW_NO_ERROR)
        throw Error("cannot write workbook " + path + ": " + xlsx.strerror(err));
    file.commit();
}

}  // namespace tarvex::engine
