#pragma once
// Reader of library_statements.txt: the statements the library sends to the
// laboratory database, with their bound parameters and the columns and row
// counts the library relies on. See the file's own header for its format.
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::sample_test {

struct LibraryStatement {
    std::string title;
    std::string sql;                                         //!< verbatim text
    std::vector<std::pair<std::string, std::string>> binds;  //!< name (no colon), text value
    std::vector<std::string> columns;                        //!< columns read from the answer
    std::optional<int> rows;                                 //!< rows the sample database answers with
    std::optional<std::string> first;                        //!< text of the first column of the first row
    bool writes = false;
};

// Test names and failure messages show an entry by its title.
inline void PrintTo(const LibraryStatement& s, std::ostream* os) { *os << s.title; }

inline std::string trim_blanks(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

inline std::vector<std::string> split_list(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            if (!trim_blanks(cur).empty()) out.push_back(trim_blanks(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!trim_blanks(cur).empty()) out.push_back(trim_blanks(cur));
    return out;
}

inline std::vector<LibraryStatement> read_library_statements(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<LibraryStatement> out;
    std::optional<LibraryStatement> cur;
    std::vector<std::string> body;
    bool in_header = false;
    auto finish = [&] {
        if (!cur) return;
        std::string sql;
        for (std::size_t i = 0; i < body.size(); ++i) {
            if (i) sql += '\n';
            sql += body[i];
        }
        cur->sql = sql;
        out.push_back(*cur);
        cur.reset();
        body.clear();
    };
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("----", 0) == 0) {
            finish();
            cur = LibraryStatement{};
            cur->title = trim_blanks(line.substr(4));
            in_header = true;
            continue;
        }
        if (!cur) continue;  // comments before the first entry
        if (in_header && line.rfind("-- ", 0) == 0) {
            const std::string h = line.substr(3);
            if (h.rfind("bind:", 0) == 0) {
                for (const auto& kv : split_list(h.substr(5), ';')) {
                    const auto eq = kv.find('=');
                    if (eq == std::string::npos) throw std::runtime_error("bad bind in " + cur->title);
                    cur->binds.emplace_back(trim_blanks(kv.substr(0, eq)), trim_blanks(kv.substr(eq + 1)));
                }
            } else if (h.rfind("columns:", 0) == 0) {
                cur->columns = split_list(h.substr(8), ',');
            } else if (h.rfind("rows:", 0) == 0) {
                cur->rows = std::stoi(trim_blanks(h.substr(5)));
            } else if (h.rfind("first:", 0) == 0) {
                cur->first = trim_blanks(h.substr(6));
            } else if (trim_blanks(h) == "writes") {
                cur->writes = true;
            } else {
                throw std::runtime_error("unknown header line in " + cur->title + ": " + line);
            }
            continue;
        }
        in_header = false;
        body.push_back(line);
    }
    finish();
    return out;
}

}  // namespace tarvex::sample_test
