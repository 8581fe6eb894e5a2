#pragma once
// Keys of the template document as the stream and every object kind read and
// write them. Reading is strict about types (a number where a text belongs is
// an error naming the place) and lenient about absence (a missing key or
// null keeps the value passed in), so a template written by hand needs only
// what it uses. Every error is Error("bad template: <place>: <what>").
#include <cstddef>
#include <string>
#include <nlohmann/json.hpp>

#include "data/value.h"
#include "engine/display_list.h"

namespace tarvex::engine {

//! A word of the document standing for a value of an enum.
template <typename E>
struct Word {
    E value;
    const char* word;
};

template <typename E, std::size_t N>
const char* word_of(const Word<E> (&table)[N], E value) {
    for (const auto& w : table)
        if (w.value == value) return w.word;
    return table[0].word;
}

[[noreturn]] void fail_template(const std::string& where, const std::string& what);

class FieldReader {
public:
    //! `where` names the object in errors ("pages[0].bands[1].objects[2]").
    FieldReader(const nlohmann::json& j, std::string where);

    //! The key's value; nullptr when absent or null.
    const nlohmann::json* find(const char* key) const;
    //! The place of a key, for errors.
    std::string at(const char* key) const;
    const std::string& where() const { return where_; }
    [[noreturn]] void fail(const std::string& what) const { fail_template(where_, what); }

    void text(const char* key, std::string& out) const;
    void number(const char* key, double& out) const;
    void nonnegative(const char* key, double& out) const;
    //! Millimetres within 10000 either way; not negative unless allowed.
    void length(const char* key, double& out, bool may_be_negative = false) const;
    //! Points, 0 to 1000 (line and frame widths).
    void points(const char* key, double& out) const;
    void integer(const char* key, int& out) const;
    void flag(const char* key, bool& out) const;
    //! 0x00BBGGRR integer, "#RRGGBB" or "none".
    void color(const char* key, Color& out) const;
    template <typename E, std::size_t N>
    void word(const char* key, const Word<E> (&table)[N], E& out, const char* what) const {
        auto v = find(key);
        if (!v) return;
        if (!v->is_string()) fail_template(at(key), std::string("a text naming the ") + what + " is expected");
        auto s = v->template get<std::string>();
        for (const auto& w : table) {
            if (s == w.word) {
                out = w.value;
                return;
            }
        }
        fail_template(at(key), std::string("unknown ") + what + " \"" + s + "\"");
    }
    //! A list; nullptr when absent.
    const nlohmann::json* array(const char* key) const;
    //! Base64 bytes (blanks and line breaks between them are allowed).
    void blob(const char* key, data::Blob& out) const;
    //! A font object; absent keys keep `font`'s.
    Font font(const char* key, Font font) const;
    //! A frame object ("all" sets the four sides); absent: no sides.
    Frame frame(const char* key) const;
    //! A member object as a reader of its own.
    FieldReader member(const char* key, const nlohmann::json& value) const { return FieldReader(value, at(key)); }

private:
    const nlohmann::json& j_;
    std::string where_;
};

class FieldWriter {
public:
    explicit FieldWriter(nlohmann::json& j) : j_(j) {}

    void text(const char* key, const std::string& value) { j_[key] = value; }
    void number(const char* key, double value) { j_[key] = value; }
    void flag(const char* key, bool value) { j_[key] = value; }
    //! An integer, or "none" for kNoColor.
    void color(const char* key, Color value);
    void word(const char* key, const char* word) { j_[key] = word; }
    void blob(const char* key, const data::Blob& bytes);
    void font(const char* key, const Font& font);
    void frame(const char* key, const Frame& frame);
    //! Anything else (a list of conditions).
    nlohmann::json& operator[](const char* key) { return j_[key]; }

private:
    nlohmann::json& j_;
};

//! The colour as the document writes it.
nlohmann::json color_json(Color c);

extern const Word<HAlign> kHAlignWords[4];
extern const Word<VAlign> kVAlignWords[3];

}  // namespace tarvex::engine
