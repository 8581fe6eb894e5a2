#pragma once
// The template stream: the template as a JSON document, compressed with zlib
// at the fastest level behind a short header (docs/template-format.md).
// Every reader throws Error with a message naming what is wrong; none crashes
// on truncated, corrupt or ill-typed input.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/value.h"
#include "engine/template.h"

namespace tarvex::engine {

//! "TVXT", one version byte, four bytes of uncompressed length (little
//! endian), then the zlib stream of the JSON document.
constexpr char kTemplateMagic[4] = {'T', 'V', 'X', 'T'};
constexpr std::uint8_t kTemplateStreamVersion = 1;
//! A template document larger than this is refused as corrupt.
constexpr std::uint32_t kMaxTemplateDocument = 64u << 20;

//! The JSON document of a template (indented, UTF-8).
std::string template_to_json(const Template& templ);
//! Reads a JSON template document. Throws Error.
Template template_from_json(std::string_view json);

//! The compressed stream of a template.
data::Blob template_to_stream(const Template& templ);
//! Frees the templates kept parsed by template_from_stream (the library's
//! unload; see release_process_caches).
void release_template_cache() noexcept;

//! Reads a template stream; a plain JSON document (first non-blank byte '{')
//! is accepted too, so a template written by hand loads as it is. Throws Error.
Template template_from_stream(const std::uint8_t* bytes, std::size_t size);
inline Template template_from_stream(const data::Blob& blob) {
    return template_from_stream(blob.data(), blob.size());
}

//! Writes the stream to a file; the name is used as given. Throws Error.
void save_template_file(const Template& templ, const std::string& path);
//! Reads a stream (or a JSON document) from a file. Throws Error.
Template load_template_file(const std::string& path);

}  // namespace tarvex::engine
