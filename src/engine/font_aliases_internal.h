#pragma once
// The fontconfig rules that make the Windows font names of templates find the
// installed fonts (font_aliases.cpp), applied by the text layout's font map.
// Internal to the engine.

namespace tarvex::engine::detail {

extern const char* const kFontAliasRules;

}  // namespace tarvex::engine::detail
