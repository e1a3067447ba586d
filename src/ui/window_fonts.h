// The font names the windows ask for, and the fonts installed here that stand in for them.
#pragma once

// Maps "ＭＳ ゴシック" to IPAGothic and "ＭＳ Ｐゴシック" to IPAPGothic, so that digits and Latin
// letters come from the same Japanese font as the kana and kanji. Safe to call more than once.
void map_window_fonts();
