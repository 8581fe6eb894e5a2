#pragma once
// Expressions of templates: what stands between [ and ] in a text object, a
// group band's condition, a picture's path, and what Report::calc evaluates.
//
//   literals     12  3.5  'text'  ('it''s' doubles a quote)  true  false
//   names        a report variable: 名称_1, "name with blanks"
//                a field's display text: db_detail."名称"  or  db_detail.名称
//                PAGE# (or PAGE), TOTALPAGES, DATE, TIME, NOW, LINE#
//   operators    + - * /  div  mod   = <> < > <= >=   and or not   ( )
//                '+' adds two numbers and otherwise joins texts
//   functions    IIF(c, a, b), FormatFloat(fmt, x), FormatDateTime(fmt, d),
//                Copy(s, i, n), Pos(sub, s), Length(s), Trim, TrimLeft,
//                TrimRight, UpperCase, LowerCase, IntToStr, StrToInt,
//                StrToFloat, FloatToStr, Round, Trunc, Abs, Max, Min,
//                大写金额(x) (also CapitalAmount(x)): an amount in Chinese
//                capital numerals, "" for a value that is no amount
//
// Names and function names ignore ASCII letter case. Truth values are the
// integers 1 and 0.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/value.h"

namespace tarvex::engine {

//! What an expression can see. Layout and Report::calc provide one each.
class ExprContext {
public:
    virtual ~ExprContext() = default;
    //! A report variable; nullopt when no variable has the name.
    virtual std::optional<data::Value> variable(const std::string& name) = 0;
    //! A field's display text on its dataset's current row; nullopt when the
    //! dataset takes no part in the report (unknown or not visible). Throws
    //! Error when the dataset has no such field.
    virtual std::optional<data::Value> field(const std::string& dataset, const std::string& field) = 0;
    virtual int page_number() { return 0; }
    virtual int total_pages() { return 0; }
    //! When set, what a bare [TOTALPAGES] stands for while the count is not
    //! known yet (layout fills the count in afterwards).
    virtual std::optional<data::Value> deferred_total() { return std::nullopt; }
    //! Row number in the current data band (1 based), 0 outside data bands.
    virtual int line_number() { return 0; }
    //! True: an unknown variable or a dataset that takes no part reads as
    //! null (a text object prints nothing there). False: it is an error.
    virtual bool lenient() const { return true; }
};

//! A parsed expression, reusable across rows and pages.
class Expression {
public:
    //! Throws Error (with the position) when the text is not an expression.
    static Expression parse(std::string_view text);
    data::Value evaluate(ExprContext& context) const;
    struct Node;

private:
    std::shared_ptr<const Node> root_;
};

//! Evaluates one expression. Throws Error.
data::Value evaluate_expression(std::string_view text, ExprContext& context);

//! A text object's text with each [expression] replaced by its value's text.
//! A '[' without its ']' is kept as literal text. Parsed expressions are
//! cached for the process. Throws Error for an expression that cannot be
//! parsed or evaluated.
std::string expand_text(std::string_view text, ExprContext& context);

//! The ']' that closes the '[' at `open` as expand_text reads a text
//! (quoted texts and nested brackets skipped); npos when there is none.
std::size_t closing_bracket(std::string_view text, std::size_t open);

//! Truth of a value: non-zero numbers, texts other than "", "0" and "false".
bool value_truth(const data::Value& v);

//! Delphi-style number formatting: "0.00", "#,##0.0", "0.##", "0%" ...
std::string format_float(std::string_view format, double value);

}  // namespace tarvex::engine
