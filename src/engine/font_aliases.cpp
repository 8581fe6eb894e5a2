#include "engine/font_aliases_internal.h"

namespace tarvex::engine::detail {

// Windows font names in templates and the installed fonts that stand in for
// them. The CJK families come first for Chinese names; Latin names keep a
// metric-compatible Latin font first and a CJK font after it, so Chinese text
// in an "Arial" box still finds its glyphs.
const char* const kFontAliasRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>宋体</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>SimSun</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>新宋体</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>NSimSun</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>仿宋</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>仿宋_GB2312</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>FangSong</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>楷体</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>楷体_GB2312</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>KaiTi</family><prefer><family>WenQuanYi Zen Hei</family><family>WenQuanYi Micro Hei</family></prefer></alias>
  <alias binding="same"><family>黑体</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>SimHei</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>微软雅黑</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Microsoft YaHei</family><prefer><family>WenQuanYi Micro Hei</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Arial</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Tahoma</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Verdana</family><prefer><family>DejaVu Sans</family><family>Liberation Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>MS Sans Serif</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Microsoft Sans Serif</family><prefer><family>Liberation Sans</family><family>DejaVu Sans</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Times New Roman</family><prefer><family>Liberation Serif</family><family>DejaVu Serif</family><family>WenQuanYi Zen Hei</family></prefer></alias>
  <alias binding="same"><family>Courier New</family><prefer><family>Liberation Mono</family><family>DejaVu Sans Mono</family><family>WenQuanYi Zen Hei Mono</family></prefer></alias>
  <alias binding="same"><family>sans-serif</family><default><family>WenQuanYi Zen Hei</family></default></alias>
  <alias binding="same"><family>serif</family><default><family>WenQuanYi Zen Hei</family></default></alias>
</fontconfig>
)";

}  // namespace tarvex::engine::detail
