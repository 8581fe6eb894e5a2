#pragma once
// Text helpers of the XML answers handed to other hospital systems (report
// list, report file list).
#include <string>
#include <string_view>
#include <vector>

#include "data/query.h"

namespace tarvex::report {

//! Text as XML character data: '&', '<' and '>' escaped; control characters
//! other than tab, line feed and carriage return dropped, since XML 1.0 has no
//! way to write them (not even as character references) and a caller's parser
//! would refuse the whole answer.
std::string XmlText(std::string_view text);

//! A column name as an XML element name: ASCII characters that a name cannot
//! hold become '_'; a name that cannot start as it is gets a leading '_'.
//! Non-ASCII characters (Chinese names) stay.
std::string XmlName(std::string_view name);

//! The configured list statement made ready to run with the caller's values
//! bound, never pasted; the statement itself runs as the administrator wrote
//! it, a batch included. A placeholder "PARAM1".."PARAM5" that forms a quoted
//! literal on its own ('PARAM1', N'PARAM1') becomes a text parameter, quotes
//! (and prefix) and all. An unquoted one (`= PARAM2`) becomes a number
//! parameter when its value is a number, the text of the literal when the
//! value is one quoted SQL literal ('2026-11-01', quotes doubled inside), and
//! a text parameter holding the value as it is otherwise. Inside a longer
//! literal ('%PARAM3%') the value stays part of that literal with its quotes
//! doubled. Placeholders in comments and quoted names are left alone.
struct ListStatement {
    std::string sql;                 //!< with a `:name` for each bound placeholder
    std::vector<data::Param> params;
};
ListStatement BindListPlaceholders(const std::string& statement, const std::vector<std::string>& values);

//! The statement as the print log shows it: every "PARAM1" replaced by the
//! first value as it stands, then "PARAM2" by the second, ... "PARAM5" (a
//! value holding a later placeholder is replaced again by the later step).
std::string ListStatementText(const std::string& statement, const std::vector<std::string>& values);

}  // namespace tarvex::report
