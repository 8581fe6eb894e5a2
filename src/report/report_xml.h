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
//! bound, never pasted: a placeholder "PARAM1".."PARAM5" that forms a quoted
//! literal on its own ('PARAM1') becomes a text parameter, quotes and all; an
//! unquoted one (`= PARAM2`) becomes a number parameter and its value must be
//! a number. Inside a longer literal ('%PARAM3%') the value stays part of
//! that literal with its quotes doubled. Placeholders in comments and quoted
//! names are left alone.
struct ListStatement {
    std::string sql;                 //!< with a `:name` for each bound placeholder
    std::vector<data::Param> params;
    //! Why the statement must not run: a value that does not fit its place,
    //! or a text of more than one statement. Empty when it may run.
    std::string refusal;
};
ListStatement BindListPlaceholders(const std::string& statement, const std::vector<std::string>& values);

}  // namespace tarvex::report
