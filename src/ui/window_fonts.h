// The font names the windows ask for, the fonts installed here that stand in for them, and the
// Japanese texts of the toolkit's own buttons and dialogs.
#pragma once

// Maps "ＭＳ ゴシック" to IPAGothic and "ＭＳ Ｐゴシック" to IPAPGothic, so that digits and Latin
// letters come from the same Japanese font as the kana and kanji. Safe to call more than once.
void map_window_fonts();

class QCoreApplication;

// Loads the toolkit's Japanese translation, so that its own texts (the buttons of every message
// box, the save dialog of the PDF export) read "はい", "いいえ", "キャンセル" and so on rather than
// English. Without the translation installed the program works on with English buttons.
void use_japanese_toolkit_texts(QCoreApplication& app);
