#pragma once
// What a printed report shows for a stored result: the text of a flag code,
// the reference range split into its parts, the result colour, the unit with
// superscript markup and the display texts of the result and sensitivity
// fields. Pure functions over row values; the data module wires them to its
// queries as calculated-field and display-text handlers.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/query.h"
#include "data/row_dataset.h"
#include "data/value.h"
#include "report/text_util.h"

namespace tarvex::report {

//! Windows colours (0x00BBGGRR) a result is printed in.
inline constexpr std::int32_t kColourRed = 255;
inline constexpr std::int32_t kColourBlue = 16711680;
inline constexpr std::int32_t kColourBlack = 0;

//! The display text of a flag code. With a report unit's sign rows (columns
//! printsign and resultflag; an open dataset with at least one row) the first
//! row whose code matches without regard to letter case gives its sign (empty
//! when blank); a code the unit does not define shows nothing. Without them
//! the built-in table answers the word or the symbol of the trimmed code, and
//! an unknown code shows as it is. The sign rows' current row moves.
std::string TranslateFlag(data::RowDataset* unit_signs, std::string_view code, bool as_word);

//! Colour of a result by its flag code as stored (untrimmed, letter case
//! kept): blue for L and LL, red for H, HH and P, else black.
std::int32_t ResultColour(std::string_view flag);

//! The unit, trimmed, with "<sup>" for its first '^' and "</sup>/" for its
//! first '/' when it holds both; otherwise only trimmed.
std::string UnitWithSuperscript(std::string_view unit);

//! The reference range with each '|' replaced by CR LF.
std::string ReferenceRangeLines(std::string_view range);

//! The calculated fields of a result row: 参考值1..15 and 分割线 from
//! 参考范围, 结果颜色 from 标志, 单位1 from 单位.
void CalcResultRowFields(data::CalcRecord& record);

//! Display text of 药敏名称: nothing for the placeholder "$$$".
std::string DrugNameText(const data::Value& value);

//! Display text of 急诊标志: "急" for "1", else nothing.
std::string EmergencyText(const data::Value& value);

}  // namespace tarvex::report
