#include "platform/codepage.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>

#include "platform/settings.h"
#include "platform/utf8.h"

namespace tarvex::platform {
namespace {

// U+FFFD in UTF-8.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Open converters, shared by the threads of the process: iconv_open is far
// dearer than a conversion of a short text. A conversion takes an idle
// converter of its direction and code page and gives it back when done, so
// no converter is ever used by two threads at once. The slots are plain data
// in static storage with nothing to destroy: a converter cache per thread
// (thread_local with a destructor) kept the library mapped after dlclose,
// and plain statics stay usable for a thread still converting while the
// process exits. The unload of the library closes the idle converters.
struct Slot {
    iconv_t cd;  // null: the slot is empty
    int codepage;
    bool to_utf8;
    bool busy;
};
constexpr std::size_t kSlots = 16;
std::mutex slots_mutex;
Slot slots[kSlots];
bool slots_closed = false;

iconv_t open_converter(int cp, bool to_utf8) {
    const std::string charset = codepage_charset(cp);
    return to_utf8 ? iconv_open("UTF-8", charset.c_str()) : iconv_open(charset.c_str(), "UTF-8");
}

bool failed(iconv_t cd) { return cd == reinterpret_cast<iconv_t>(-1); }

class ConverterLease {
public:
    ConverterLease(int cp, bool to_utf8) : cp_(cp), to_utf8_(to_utf8) {
        {
            const std::lock_guard lock(slots_mutex);
            for (Slot& s : slots) {
                if (s.cd != nullptr && !s.busy && s.codepage == cp && s.to_utf8 == to_utf8) {
                    s.busy = true;
                    slot_ = &s;
                    cd_ = s.cd;
                    break;
                }
            }
        }
        if (slot_ != nullptr) iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
        else cd_ = open_converter(cp, to_utf8);
    }
    ~ConverterLease() {
        if (failed(cd_)) return;
        iconv_t surplus = nullptr;
        {
            const std::lock_guard lock(slots_mutex);
            if (slot_ != nullptr) {
                slot_->busy = false;
                if (slots_closed) {
                    surplus = slot_->cd;
                    slot_->cd = nullptr;
                }
            } else if (!slots_closed) {
                // An empty slot, else an idle one of another code page; when
                // every slot is in use the converter goes.
                Slot* place = nullptr;
                for (Slot& s : slots)
                    if (s.cd == nullptr) { place = &s; break; }
                if (place == nullptr)
                    for (Slot& s : slots)
                        if (!s.busy) { place = &s; break; }
                if (place != nullptr) {
                    surplus = place->cd;
                    *place = Slot{cd_, cp_, to_utf8_, false};
                } else {
                    surplus = cd_;
                }
            } else {
                surplus = cd_;
            }
        }
        if (surplus != nullptr) iconv_close(surplus);
    }
    ConverterLease(const ConverterLease&) = delete;
    ConverterLease& operator=(const ConverterLease&) = delete;

    bool ok() const { return !failed(cd_); }
    iconv_t get() const { return cd_; }

private:
    int cp_;
    bool to_utf8_;
    Slot* slot_ = nullptr;
    iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
};

struct CloseConvertersAtUnload {
    ~CloseConvertersAtUnload() {
        const std::lock_guard lock(slots_mutex);
        for (Slot& s : slots) {
            if (s.cd != nullptr && !s.busy) {
                iconv_close(s.cd);
                s.cd = nullptr;
            }
        }
        slots_closed = true;
    }
} close_converters_at_unload;

bool is_utf8_charset(const std::string& cs) { return cs == "UTF-8"; }

// Converts `in`; on a byte sequence the target cannot take, appends
// `replacement` and skips `skip(pos)` input bytes.
template <typename Skip>
std::string convert(int cp, bool to_utf8, std::string_view in, std::string_view replacement, Skip skip) {
    std::string out;
    if (in.empty()) return out;
    const ConverterLease conv(cp, to_utf8);
    if (!conv.ok()) return std::string(in);
    iconv_t cd = conv.get();
    out.reserve(in.size() * 2 + 4);
    std::size_t pos = 0;
    char buf[1024];
    while (pos < in.size()) {
        char* src = const_cast<char*>(in.data() + pos);
        std::size_t src_left = in.size() - pos;
        char* dst = buf;
        std::size_t dst_left = sizeof buf;
        std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        out.append(buf, static_cast<std::size_t>(dst - buf));
        pos = in.size() - src_left;
        if (r == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: a sequence that cannot be converted.
            out.append(replacement);
            pos += skip(pos);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // Flush any shift state.
    char* dst = buf;
    std::size_t dst_left = sizeof buf;
    iconv(cd, nullptr, nullptr, &dst, &dst_left);
    out.append(buf, static_cast<std::size_t>(dst - buf));
    return out;
}

}  // namespace

int codepage() { return setting_int("TARVEX_CODEPAGE", 936); }

std::string codepage_charset(int cp) {
    switch (cp) {
        case 936: return "GBK";
        case 54936: return "GB18030";
        case 950: return "BIG5";
        case 65001: return "UTF-8";
        case 20127: return "ASCII";
        case 28591: return "ISO-8859-1";
        default: return "CP" + std::to_string(cp);
    }
}

std::string to_utf8(std::string_view bytes) {
    const int cp = codepage();
    if (is_utf8_charset(codepage_charset(cp))) return utf8_valid(bytes);
    return convert(cp, true, bytes, kReplacement, [](std::size_t) { return 1; });
}

std::string to_utf8(std::string_view bytes, int cp) {
    const std::string cs = codepage_charset(cp);
    if (is_utf8_charset(cs)) return utf8_valid(bytes);
    // A charset iconv does not know hands the bytes back as they are.
    return utf8_valid(convert(cp, true, bytes, kReplacement, [](std::size_t) { return 1; }));
}

std::string from_utf8(std::string_view utf8) {
    const int cp = codepage();
    if (is_utf8_charset(codepage_charset(cp))) return utf8_valid(utf8);
    return convert(cp, false, utf8, "?", [&](std::size_t pos) { return utf8_char_length(utf8, pos); });
}

std::u16string utf8_to_utf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Utf8Char c = utf8_char_at(utf8, i);
        if (c.code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c.code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c.code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c.code));
        }
        i += c.length;
    }
    return out;
}

std::string utf16_to_utf8(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size() * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t cp = wide[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        append_utf8(out, cp);
    }
    return out;
}

namespace {
// Calls f(char_begin, char_len, cp_bytes) for every UTF-8 character.
template <typename F>
void for_each_char(std::string_view utf8, F f) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = utf8_char_length(utf8, i);
        const std::size_t bytes = n == 1 ? 1 : from_utf8(utf8.substr(i, n)).size();
        if (!f(i, n, bytes)) return;
        i += n;
    }
}
}  // namespace

std::size_t codepage_length(std::string_view utf8) {
    std::size_t total = 0;
    for_each_char(utf8, [&](std::size_t, std::size_t, std::size_t b) {
        total += b;
        return true;
    });
    return total;
}

std::string codepage_prefix(std::string_view utf8, std::size_t max_bytes) {
    std::size_t used = 0, end = 0;
    for_each_char(utf8, [&](std::size_t at, std::size_t n, std::size_t b) {
        if (used + b > max_bytes) return false;
        used += b;
        end = at + n;
        return true;
    });
    return std::string(utf8.substr(0, end));
}

std::string codepage_substr(std::string_view utf8, std::size_t from, std::size_t count) {
    std::string out;
    std::size_t offset = 0;
    const std::size_t to = from + count;
    for_each_char(utf8, [&](std::size_t at, std::size_t n, std::size_t b) {
        if (offset >= to) return false;
        if (offset >= from && offset + b <= to) out.append(utf8.substr(at, n));
        offset += b;
        return true;
    });
    return out;
}

}  // namespace tarvex::platform
