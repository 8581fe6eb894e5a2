#include "platform/ini_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/ascii.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace tarvex::platform {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
    throw Error(what + " " + path + ": " + std::strerror(err), err);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

enum class Kind { Other, Section, Entry };

struct Line {
    std::string raw;  // bytes as on disk, without the line break
    std::string eol;  // "\r\n", "\n" or "" for a last line without one
    Kind kind = Kind::Other;
    std::string name;   // section name or key, UTF-8
    std::string value;  // entry value, UTF-8
};

struct Document {
    bool exists = false;
    bool utf8 = false;   // the file carries a UTF-8 byte-order mark
    std::string eol = "\r\n";
    std::vector<Line> lines;
};

// Each line is decoded on its own and only for parsing: lines the write does
// not touch go back to disk exactly as they were read, whatever bytes they hold.
void parse_line(Line& line, bool utf8) {
    std::string text = utf8 ? line.raw : to_utf8(line.raw);
    std::string_view t = trim(text);
    if (t.empty() || t.front() == ';') return;
    if (t.front() == '[') {
        t.remove_prefix(1);
        auto close = t.find(']');
        if (close != std::string_view::npos) t = t.substr(0, close);
        line.kind = Kind::Section;
        line.name = std::string(trim(t));
        return;
    }
    auto eq = t.find('=');
    if (eq == std::string_view::npos) return;
    line.kind = Kind::Entry;
    line.name = std::string(trim(t.substr(0, eq)));
    line.value = std::string(trim(t.substr(eq + 1)));
}

Document load(const std::string& path) {
    Document doc;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return doc;
        fail("cannot open", path, errno);
    }
    std::string bytes;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            fail("cannot read", path, err);
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    doc.exists = true;

    std::string_view rest = bytes;
    if (rest.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        doc.utf8 = true;
        rest.remove_prefix(kUtf8Bom.size());
    }
    auto first_lf = rest.find('\n');
    if (first_lf != std::string_view::npos && (first_lf == 0 || rest[first_lf - 1] != '\r'))
        doc.eol = "\n";
    while (!rest.empty()) {
        Line line;
        auto lf = rest.find('\n');
        std::string_view body = lf == std::string_view::npos ? rest : rest.substr(0, lf);
        if (lf != std::string_view::npos) {
            line.eol = "\n";
            if (!body.empty() && body.back() == '\r') {
                body.remove_suffix(1);
                line.eol = "\r\n";
            }
            rest.remove_prefix(lf + 1);
        } else {
            rest = {};
        }
        line.raw = std::string(body);
        parse_line(line, doc.utf8);
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

// Index of the first section of that name, or -1.
long find_section(const Document& doc, std::string_view section) {
    for (std::size_t i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == Kind::Section && ascii_iequals(doc.lines[i].name, section))
            return static_cast<long>(i);
    return -1;
}

std::string unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The new text over the old one, in the file itself: for a file we may
// write in a folder we may not create files in. The space is claimed first,
// so that a full disk fails before a byte of the old text is touched.
void rewrite_in_place(const std::string& path, std::string_view data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot write", path, errno);
    int err = 0;
    if (!data.empty()) {
        err = ::posix_fallocate(fd, 0, static_cast<off_t>(data.size()));
        if (err == EOPNOTSUPP || err == EINVAL) err = 0;
    }
    off_t at = 0;
    while (err == 0 && !data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), at);
        if (n < 0) {
            if (errno != EINTR) err = errno;
            continue;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    if (err == 0 && ::ftruncate(fd, at) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0) fail("cannot write", path, err);
}

void save(const std::string& path, const Document& doc) {
    // Write through a symbolic link to the file it names, not over the link.
    std::string target = path;
    if (doc.exists) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) target = resolved;
    }
    std::string out;
    if (doc.utf8) out.append(kUtf8Bom);
    for (const Line& l : doc.lines) {
        out.append(l.raw);
        out.append(l.eol);
    }
    // A new file is for its owner only: config.ini holds a database password.
    // A replaced file keeps the permissions it had.
    std::optional<AtomicFile> file;
    try {
        file.emplace(target, 0600);
    } catch (const Error& e) {
        // A host folder that is not writable while the file is (a program
        // folder set up by an administrator): rewriting in place is the only
        // way the value (a password to be scrambled) gets stored at all.
        const int code = e.code();
        if (doc.exists && (code == EACCES || code == EPERM || code == EROFS)) {
            rewrite_in_place(target, out);
            return;
        }
        throw;
    }
    file->write(out);
    file->sync();
    file->commit();
}

}  // namespace

std::string ini_read_string(std::string_view path, std::string_view section,
                            std::string_view key, std::string_view fallback) {
    const Document doc = load(native_path(path));
    long s = find_section(doc, trim(section));
    if (s < 0) return std::string(fallback);
    const std::string_view k = trim(key);
    for (std::size_t i = static_cast<std::size_t>(s) + 1; i < doc.lines.size(); ++i) {
        const Line& l = doc.lines[i];
        if (l.kind == Kind::Section) break;
        if (l.kind == Kind::Entry && ascii_iequals(l.name, k)) return unquote(l.value);
    }
    return std::string(fallback);
}

void ini_write_string(std::string_view path, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::string native = native_path(path);
    Document doc = load(native);
    const std::string_view sec = trim(section);
    const std::string_view k = trim(key);
    auto encode = [&](const std::string& text) { return doc.utf8 ? text : from_utf8(text); };
    Line entry;
    entry.kind = Kind::Entry;
    entry.name = std::string(k);
    entry.value = std::string(value);
    entry.raw = encode(entry.name + "=" + entry.value);
    entry.eol = doc.eol;

    long s = find_section(doc, sec);
    if (s < 0) {
        if (!doc.lines.empty() && doc.lines.back().eol.empty()) doc.lines.back().eol = doc.eol;
        Line header;
        header.kind = Kind::Section;
        header.name = std::string(sec);
        header.raw = encode("[" + header.name + "]");
        header.eol = doc.eol;
        doc.lines.push_back(std::move(header));
        doc.lines.push_back(std::move(entry));
    } else {
        std::size_t insert_after = static_cast<std::size_t>(s);
        bool replaced = false;
        for (std::size_t i = insert_after + 1; i < doc.lines.size(); ++i) {
            Line& l = doc.lines[i];
            if (l.kind == Kind::Section) break;
            if (l.kind != Kind::Entry) continue;
            if (ascii_iequals(l.name, k)) {
                entry.eol = l.eol;
                l = std::move(entry);
                replaced = true;
                break;
            }
            insert_after = i;
        }
        if (!replaced) {
            Line& before = doc.lines[insert_after];
            if (before.eol.empty()) before.eol = doc.eol;
            doc.lines.insert(doc.lines.begin() + static_cast<long>(insert_after) + 1,
                             std::move(entry));
        }
    }
    save(native, doc);
}

}  // namespace tarvex::platform
