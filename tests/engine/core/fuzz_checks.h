#pragma once
// What the fuzz targets check on every input, shared with the test that runs
// the saved corpus: a parser answers with a value or an Error, never a crash,
// and a template that loads survives a save and a second load unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvex::test {

//! Empty when the input behaved; otherwise what went wrong.
std::string check_template_stream(const std::uint8_t* data, std::size_t size);
//! A template that loads is laid out with pango's measurer over small
//! in-memory datasets and its dialogs' defaults, and its first pages are
//! drawn into a PDF in memory; either step may refuse with an Error.
std::string check_template_render(const std::uint8_t* data, std::size_t size);
std::string check_expression(const std::uint8_t* data, std::size_t size);
//! RTF texts: the first byte picks the code page the caller passes, the rest
//! is the text; the reader never throws and never makes more paragraphs than
//! the text has bytes and one.
std::string check_rtf_reader(const std::uint8_t* data, std::size_t size);

}  // namespace tarvex::test
