// Printing a page: a window drawn onto A4 paper as a PDF, handed to the default printer through
// CUPS or written to a file.
#include "print/page_print.h"

#include <cups/cups.h>  // the types and declarations only: the library is loaded at the first print
#include <dlfcn.h>

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QWidget>

namespace {

// Pages are drawn at 1200 dots per inch; a window's pixels are 1/96 inch as designed.
constexpr int page_resolution = 1200;
constexpr double designed_pixels_per_inch = 96.0;
constexpr double millimetres_per_inch = 25.4;

std::string utf8(const QString& text) { return text.toStdString(); }

// The print system's library. Linked into the program, it and the twenty libraries it needs
// (TLS, Kerberos, Avahi …) would be mapped at every start; printing is rare, so it is loaded at
// the first print instead and stays loaded for the rest of the run.
constexpr const char* print_system_library = "libcups.so.2";

// The functions of the print system a print uses.
struct print_system {
    decltype(&cupsGetNamedDest) get_named_dest = nullptr;
    decltype(&cupsFreeDests) free_dests = nullptr;
    decltype(&cupsAddOption) add_option = nullptr;
    decltype(&cupsFreeOptions) free_options = nullptr;
    decltype(&cupsPrintFile2) print_file = nullptr;
    decltype(&cupsLastErrorString) last_error_string = nullptr;
};

template <class function>
bool find_function(void* library, const char* name, function& found) {
    found = reinterpret_cast<function>(dlsym(library, name));
    return found != nullptr;
}

failure cannot_load(const char* why) {
    return failure{"プリンターが見つかりません。印刷システム（CUPS）を読み込めませんでした（" +
                   std::string(why ? why : print_system_library) + "）。"};
}

// Loads the print system, or says why it cannot be used: the library is missing, damaged, or
// lacks a function. Loading it again later only finds it loaded.
result<print_system> load_print_system() {
    void* library = dlopen(print_system_library, RTLD_NOW | RTLD_LOCAL);
    if (!library) return cannot_load(dlerror());
    print_system cups;
    if (find_function(library, "cupsGetNamedDest", cups.get_named_dest) &&
        find_function(library, "cupsFreeDests", cups.free_dests) &&
        find_function(library, "cupsAddOption", cups.add_option) &&
        find_function(library, "cupsFreeOptions", cups.free_options) &&
        find_function(library, "cupsPrintFile2", cups.print_file) &&
        find_function(library, "cupsLastErrorString", cups.last_error_string))
        return cups;
    const failure why = cannot_load(dlerror());
    dlclose(library);
    return why;
}

// A printer's name as the user knows it: with its instance ("PDF/draft"), whose options the
// user set with lpoptions.
std::string full_name(const cups_dest_t& printer) {
    return printer.instance ? std::string(printer.name) + "/" + printer.instance
                            : std::string(printer.name);
}

// Makes the page and hands it to `printer` as one job, with the options the user keeps for that
// printer and A4 paper for the page made here.
result<int> hand_over(const print_system& cups, const cups_dest_t& printer,
                      const printed_page& page) {
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/payslip-print-XXXXXX.pdf"));
    if (!file.open())
        return failure{"印刷するページを一時ファイルに作れませんでした。\n" +
                       utf8(file.errorString())};
    if (const io_result drawn = write_page_pdf(page, file); !drawn) return drawn.why();
    if (!file.flush()) return failure{"印刷するページを一時ファイルに書き込めませんでした。"};

    cups_option_t* options = nullptr;
    int option_count = 0;
    for (int i = 0; i < printer.num_options; ++i)
        option_count = cups.add_option(printer.options[i].name, printer.options[i].value,
                                       option_count, &options);
    option_count = cups.add_option("media", "A4", option_count, &options);
    const int job = cups.print_file(CUPS_HTTP_DEFAULT, printer.name,
                                    QFile::encodeName(file.fileName()).constData(),
                                    page.title.toUtf8().constData(), option_count, options);
    cups.free_options(option_count, options);
    if (job == 0)
        return failure{"プリンター「" + full_name(printer) + "」が印刷を受け付けませんでした（" +
                       std::string(cups.last_error_string()) + "）。"};
    return job;
}

}  // namespace

void draw_window(QPainter& painter, QWidget& window) {
    // Drawn by the widgets themselves onto the page's painter, so the PDF holds their texts, lines
    // and fills. (Drawn onto a printer instead, a window would become one large picture.)
    window.render(&painter, QPoint(), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

io_result write_page_pdf(const printed_page& page, QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setResolution(page_resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                     QPageLayout::Millimeter));
    writer.setTitle(page.title);
    writer.setCreator(QStringLiteral("給与明細"));
    QPainter painter;
    if (!painter.begin(&writer)) return failure{"ページを作れませんでした。"};
    // The page's own resolution, not the window's, sets the size: a window pixel is 1/96 inch.
    const double dots_per_mm = page_resolution / millimetres_per_inch;
    const double width_mm = page.window->width() / designed_pixels_per_inch * millimetres_per_inch;
    painter.translate((paper_width_mm - width_mm) / 2 * dots_per_mm, top_margin_mm * dots_per_mm);
    painter.scale(page_resolution / designed_pixels_per_inch,
                  page_resolution / designed_pixels_per_inch);
    draw_window(painter, *page.window);
    if (!painter.end()) return failure{"ページを作れませんでした。"};
    return {};
}

io_result save_page_pdf(const printed_page& page, const QString& path) {
    const std::string where = utf8(QDir::toNativeSeparators(path)) + "\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failure{where + utf8(file.errorString())};
    if (const io_result drawn = write_page_pdf(page, file); !drawn) {
        file.cancelWriting();
        return failure{where + drawn.detail()};
    }
    if (!file.commit()) return failure{where + utf8(file.errorString())};
    return {};
}

result<int> print_on_default_printer(const printed_page& page) {
    const result<print_system> cups = load_print_system();
    if (!cups) return cups.why();
    // The default printer (lpoptions, then the print system's), with the user's options for it.
    cups_dest_t* printer = cups->get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!printer)
        return failure{
            "プリンターが見つかりません。既定のプリンターが設定されているか確かめてください。"};
    const result<int> job = hand_over(*cups, *printer, page);
    cups->free_dests(1, printer);
    return job;
}
