// The font names the windows ask for, the fonts installed here that stand in for them, and the
// font of everything that names none.
#include "ui/window_fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include "ui/layout.h"

void map_window_fonts() {
    // Without these the font matcher takes DejaVu Sans for digits and Latin letters and a
    // Japanese font for the rest, and amounts look out of place beside the labels.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), {QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {QStringLiteral("IPAPGothic")});
}

void use_window_font_everywhere() {
    map_window_fonts();
    // Without a class name this also drops the fonts a desktop theme gives menus, message boxes
    // and the like, which would otherwise mix another font into the Japanese.
    QApplication::setFont(window_font());
}

void use_japanese_toolkit_texts(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);  // lives as long as the application
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
