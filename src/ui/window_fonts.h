// The font names the windows ask for, the fonts installed here that stand in for them, the font
// of everything that names none, and the Japanese texts of the toolkit's own buttons and dialogs.
#pragma once

// Maps "ＭＳ ゴシック" to IPAGothic and "ＭＳ Ｐゴシック" to IPAPGothic, so that digits and Latin
// letters come from the same Japanese font as the kana and kanji. Safe to call more than once.
void map_window_fonts();

// Makes the windows' own font (ＭＳ Ｐゴシック 9 pt, mapped as above) the font of everything that
// names none: message boxes, menus, tooltips and the toolkit's own dialogs (the PDF save dialog),
// so that Japanese reads in one font everywhere. Call once the application object exists.
void use_window_font_everywhere();

class QCoreApplication;

// Loads the toolkit's Japanese translation, so that its own texts (the buttons of every message
// box, the save dialog of the PDF export) read "はい", "いいえ", "キャンセル" and so on rather than
// English. Without the translation installed the program works on with English buttons.
void use_japanese_toolkit_texts(QCoreApplication& app);
