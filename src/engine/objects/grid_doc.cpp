// The grid's schema fragment and its section of the format page.
#include "engine/objects/grid.h"

namespace tarvex::engine {

// The refs to font, colour and frame must resolve in the schema document this fragment joins. The
// grid_cell and grid_row definitions sit under $defs so rows and cells can refer to them.
std::string grid_schema() {
    // The limits mirror the checks in grid.cpp: rowspan 1–1000, colspan 1–100, decimals -1–18,
    // 1–100 columns and 1–1000 rows, and widths and heights above 0 up to 10000. Rules the schema
    // cannot express are left to GridObject::read. These are cells per row against the column
    // count, header_rows plus footer_rows against the rows, and overlapping merges.
    return R"json({
  "$defs": {
    "grid_cell": {
      "description": "one cell of a grid; the cells a merged range covers keep their keys but are not drawn",
      "type": "object",
      "properties": {
        "text": {"type": "string"},
        "font": {"$ref": "#/$defs/font"},
        "halign": {"enum": ["left", "center", "right", "justify"]},
        "valign": {"enum": ["top", "center", "bottom"]},
        "word_wrap": {"type": "boolean"},
        "fill": {"$ref": "#/$defs/colour"},
        "frame": {"$ref": "#/$defs/frame"},
        "rowspan": {"type": "integer", "minimum": 1, "maximum": 1000},
        "colspan": {"type": "integer", "minimum": 1, "maximum": 100},
        "total": {"enum": ["none", "sum", "count", "average", "min", "max"]},
        "decimals": {"type": "integer", "minimum": -1, "maximum": 18}
      },
      "additionalProperties": false
    },
    "grid_row": {
      "type": "object",
      "properties": {
        "height": {"type": "number", "exclusiveMinimum": 0, "maximum": 10000},
        "cells": {"type": "array", "maxItems": 100, "items": {"$ref": "#/$defs/grid_cell"}}
      },
      "additionalProperties": false
    }
  },
  "properties": {
    "dataset": {"type": "string"},
    "columns": {"type": "array", "minItems": 1, "maxItems": 100,
                "items": {"type": "number", "exclusiveMinimum": 0, "maximum": 10000}},
    "rows": {"type": "array", "minItems": 1, "maxItems": 1000, "items": {"$ref": "#/$defs/grid_row"}},
    "header_rows": {"type": "integer", "minimum": 0},
    "footer_rows": {"type": "integer", "minimum": 0},
    "stretch": {"type": "boolean"},
    "fill": {"$ref": "#/$defs/colour"}
  }
})json";
}

// Returns the grid's Markdown section of the format page. Its default column matches the
// initializers of GridCell and GridObject, so changing a default there means changing the table
// here too.
std::string grid_documentation() {
    // The md delimiter lets the text hold quotes and parentheses freely. It could only be cut
    // short by the sequence of a closing parenthesis, md and a quote.
    return R"md(### grid

A table of rows and columns of cells (a grid report). The first
`header_rows` rows are the header, the last `footer_rows` rows the footer,
the rows between them the data rows. The data rows print once for each
record of `dataset`, each time with that record current for the cells'
expressions; without a dataset they print once, like the rows around them.
A dataset that takes no part in the report prints no data rows, and the
report's log says so. The data dictionary lists the datasets and fields each
kind of report offers. The grid is drawn at its column widths and row
heights from the top-left corner of its box, and is as tall as its rows
(the box grows to it, as a stretching text's does). Put a grid whose data
rows repeat in a band that stretches (`"stretch": true`): the band then
grows with it and what lies below it moves down; a band that does not
stretch keeps its height, and the grid is drawn whole over what follows.

| key | type | default | meaning |
|---|---|---|---|
| `dataset` | text | `""` | the report dataset whose records repeat the data rows |
| `columns` | list of lengths | `[20, 20, 20]` | the width of each column in mm |
| `rows` | list of rows | two rows of three empty cells, 6 mm high | each `{"height": mm, "cells": [cell, ...]}`, one cell per column (missing cells at a row's end are empty cells) |
| `header_rows` | whole number | `1` | rows at the top repeated on every page the grid continues on |
| `footer_rows` | whole number | `0` | rows at the bottom printed once after the data rows |
| `stretch` | true/false | `true` | a row grows to the height its cells' texts need (a merged cell's need goes to its last row) |
| `fill` | colour | `"none"` | background of the cells without a fill of their own |

A cell:

| key | type | default | meaning |
|---|---|---|---|
| `text` | text | `""` | literal text with expressions in square brackets, as a text object's |
| `font` | font | 宋体 9 pt black | |
| `halign` | `"left"`, `"center"`, `"right"`, `"justify"` | `"left"` | |
| `valign` | `"top"`, `"center"`, `"bottom"` | `"center"` | |
| `word_wrap` | true/false | `true` | |
| `fill` | colour | `"none"` | |
| `frame` | frame | all four sides, 0.5 pt black | the cell's borders; neighbouring cells' borders are drawn over each other |
| `rowspan`, `colspan` | whole number | `1` | on the top-left cell of a merged range: the rows and columns it spans |
| `total` | `"none"`, `"sum"`, `"count"`, `"average"`, `"min"`, `"max"` | `"none"` | footer cells: the cell's text followed by this total of its column's values |
| `decimals` | whole number, -1 to 18 | `-1` | decimals of the total, rounded half away from zero; -1: as many as the values have (an average two more, trailing zeros dropped) |

A merged range lies inside the grid and inside one of its header, data and
footer rows; no cell lies in two ranges. A template breaking these rules is
refused.

**Totals.** A column's values are the texts its data rows' cells printed,
record by record (a merged cell counts in its first column). They are added
as the decimals they read, so amounts add up to the cent whatever a binary
number would make of them (`0.1` and `0.2` make `0.3`); a sum keeps the
most decimals of its values. `count` counts the values that are not empty;
the others skip empty values and leave out values that are no number, and
the report's log says how many (`object g: column 3: 1 value that is no
number left out of its total`). A sum or minimum of no numbers prints `0`
and empty, an average of none empty. The designer shows a total as
`<sum>`.

**Pages.** Where a page ends inside the grid, it breaks between rows (rows
joined by a merged cell stay together), and the header rows are printed
again at the top of the rest on the next page. Footer rows follow the last
data row.

```json
{"kind": "grid", "name": "results", "x": 0, "y": 0, "w": 90, "h": 18,
 "dataset": "db_detail", "columns": [40, 25, 25], "header_rows": 1, "footer_rows": 1,
 "rows": [
   {"height": 6, "cells": [
     {"text": "项目", "font": {"bold": true}, "halign": "center", "fill": "#E0E0E0"},
     {"text": "结果", "font": {"bold": true}, "halign": "center", "fill": "#E0E0E0"},
     {"text": "单位", "font": {"bold": true}, "halign": "center", "fill": "#E0E0E0"}]},
   {"height": 6, "cells": [
     {"text": "[db_detail.\"名称\"]"},
     {"text": "[db_detail.\"数值结果\"]", "halign": "right"},
     {"text": "[db_detail.\"结果单位\"]"}]},
   {"height": 6, "cells": [
     {"text": "合计"},
     {"text": "", "total": "sum", "halign": "right"},
     {"text": "共 ", "total": "count"}]}]}
```
)md";
}

}  // namespace tarvex::engine
