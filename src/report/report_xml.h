#pragma once
// Text helpers of the XML answers handed to other hospital systems (report
// list, report file list).
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::report {

//! The XML declaration naming the system code page, the encoding in which the
//! host receives the answer (e.g. <?xml version="1.0" encoding="GBK"?>).
std::string XmlDeclaration();

//! Text as XML character data: '&', '<' and '>' escaped; control characters
//! other than tab, line feed and carriage return dropped.
std::string XmlText(std::string_view text);

//! A column name as an XML element name: ASCII characters that a name cannot
//! hold become '_'; a name that cannot start as it is gets a leading '_'.
//! Non-ASCII characters (Chinese names) stay.
std::string XmlName(std::string_view name);

//! The list statement with "PARAM1".."PARAM5" replaced by values[0..4] in one
//! pass (a value is never searched again). Inside a quoted literal a value's
//! single quotes are doubled, so that it stays one literal.
std::string FillListPlaceholders(const std::string& statement, const std::vector<std::string>& values);

}  // namespace tarvex::report
