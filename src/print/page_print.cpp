// Printing a page: a window drawn as a PDF, onto A4 paper for the default printer through CUPS, or
// as a file.
#include "print/page_print.h"

#include <cups/cups.h>  // the types and declarations only: the library is loaded at the first print
#include <dlfcn.h>

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QWidget>
#include <functional>
#include <future>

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
    decltype(&cupsGetOption) get_option = nullptr;
    decltype(&cupsFreeOptions) free_options = nullptr;
    decltype(&cupsCreateJob) create_job = nullptr;
    decltype(&cupsStartDocument) start_document = nullptr;
    decltype(&cupsWriteRequestData) write_request_data = nullptr;
    decltype(&cupsFinishDocument) finish_document = nullptr;
    decltype(&cupsCancelJob2) cancel_job = nullptr;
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
        find_function(library, "cupsGetOption", cups.get_option) &&
        find_function(library, "cupsFreeOptions", cups.free_options) &&
        find_function(library, "cupsCreateJob", cups.create_job) &&
        find_function(library, "cupsStartDocument", cups.start_document) &&
        find_function(library, "cupsWriteRequestData", cups.write_request_data) &&
        find_function(library, "cupsFinishDocument", cups.finish_document) &&
        find_function(library, "cupsCancelJob2", cups.cancel_job) &&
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

// A job the print system has accepted on the default printer, waiting for its page.
struct open_job {
    print_system cups;
    std::string printer;     // the queue
    std::string shown_name;  // with its instance
    std::string format;      // of the document
    int id = 0;
};

failure refused(const print_system& cups, const std::string& shown_name) {
    return failure{"プリンター「" + shown_name + "」が印刷を受け付けませんでした（" +
                   std::string(cups.last_error_string()) + "）。"};
}

// The document's format: raw when the user's options ask for it, their document-format, or
// left for the print system to recognise.
std::string document_format(const print_system& cups, int option_count, cups_option_t* options) {
    if (cups.get_option("raw", option_count, options)) return CUPS_FORMAT_RAW;
    const char* format = cups.get_option("document-format", option_count, options);
    return format ? format : CUPS_FORMAT_AUTO;
}

// Loads the print system, finds the default printer (lpoptions, then the print system's) and
// opens a job titled `title` there, with the options the user keeps for that printer and A4
// paper for the page made here.
result<open_job> open_job_on_default_printer(const std::string& title) {
    const result<print_system> loaded = load_print_system();
    if (!loaded) return loaded.why();
    open_job job;
    job.cups = *loaded;
    const print_system& cups = job.cups;
    cups_dest_t* printer = cups.get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!printer)
        return failure{
            "プリンターが見つかりません。既定のプリンターが設定されているか確かめてください。"};
    job.printer = printer->name;
    job.shown_name = full_name(*printer);
    cups_option_t* options = nullptr;
    int option_count = 0;
    for (int i = 0; i < printer->num_options; ++i)
        option_count = cups.add_option(printer->options[i].name, printer->options[i].value,
                                       option_count, &options);
    cups.free_dests(1, printer);
    option_count = cups.add_option("media", "A4", option_count, &options);
    job.format = document_format(cups, option_count, options);
    job.id = cups.create_job(CUPS_HTTP_DEFAULT, job.printer.c_str(), title.c_str(), option_count,
                             options);
    cups.free_options(option_count, options);
    if (job.id == 0) return refused(cups, job.shown_name);
    return job;
}

// Hands the page to the open job as its one document; the job is cancelled if that fails.
result<int> send_page(const open_job& job, const QByteArray& pdf, const std::string& title) {
    const print_system& cups = job.cups;
    const bool sent =
        cups.start_document(CUPS_HTTP_DEFAULT, job.printer.c_str(), job.id, title.c_str(),
                            job.format.c_str(), 1) == HTTP_STATUS_CONTINUE &&
        cups.write_request_data(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) ==
            HTTP_STATUS_CONTINUE &&
        cups.finish_document(CUPS_HTTP_DEFAULT, job.printer.c_str()) == IPP_STATUS_OK;
    if (sent) return job.id;
    const failure why = refused(cups, job.shown_name);
    cups.cancel_job(CUPS_HTTP_DEFAULT, job.printer.c_str(), job.id, 0);
    return why;
}

}  // namespace

void draw_window(QPainter& painter, QWidget& window, const QRect& area) {
    // Drawn by the widgets themselves onto the page's painter, so the PDF holds their texts, lines
    // and fills. (Drawn onto a printer instead, a window would become one large picture.)
    window.render(&painter, QPoint(), area.isEmpty() ? QRegion() : QRegion(area),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

namespace {

QPageSize page_size_of(const printed_page& page, page_use use) {
    const auto mm = [](int pixels) {
        return pixels / designed_pixels_per_inch * millimetres_per_inch;
    };
    if (use == page_use::file && !page.slip.isEmpty())
        return QPageSize(QSizeF(mm(page.slip.width()) + 2 * slip_margin_mm,
                                mm(page.slip.height()) + 2 * slip_margin_mm),
                         QPageSize::Millimeter, QStringLiteral("給与明細"), QPageSize::ExactMatch);
    return QPageSize(QPageSize::A4);
}

QPageLayout layout_of(const printed_page& page, page_use use) {
    return QPageLayout(page_size_of(page, use),
                       page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

// Draws one page onto the painter of a PDF writer whose page is already laid out.
void draw_page(QPainter& painter, const printed_page& page, page_use use) {
    const auto mm = [](int pixels) {
        return pixels / designed_pixels_per_inch * millimetres_per_inch;
    };
    const bool slip_alone = use == page_use::file && !page.slip.isEmpty();
    // The page's own resolution, not the window's, sets the size: a window pixel is 1/96 inch.
    const double dots_per_mm = page_resolution / millimetres_per_inch;
    painter.save();
    if (slip_alone) {
        painter.translate(slip_margin_mm * dots_per_mm, slip_margin_mm * dots_per_mm);
    } else if (page.landscape) {
        const QSizeF paper = layout_of(page, use).fullRect(QPageLayout::Millimeter).size();
        painter.translate((paper.width() - mm(page.window->width())) / 2 * dots_per_mm,
                          (paper.height() - mm(page.window->height())) / 2 * dots_per_mm);
    } else {
        painter.translate((paper_width_mm - mm(page.window->width())) / 2 * dots_per_mm,
                          top_margin_mm * dots_per_mm);
    }
    painter.scale(page_resolution / designed_pixels_per_inch,
                  page_resolution / designed_pixels_per_inch);
    draw_window(painter, *page.window, slip_alone ? page.slip : QRect());
    painter.restore();
}

}  // namespace

io_result write_pages_pdf(const std::vector<printed_page>& pages, QIODevice& device, page_use use) {
    if (pages.empty()) return failure{"印刷するページがありません。"};
    QPdfWriter writer(&device);
    writer.setResolution(page_resolution);
    writer.setPageLayout(layout_of(pages.front(), use));
    writer.setTitle(pages.front().title);
    writer.setCreator(QStringLiteral("給与明細"));
    QPainter painter;
    if (!painter.begin(&writer)) return failure{"ページを作れませんでした。"};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layout_of(pages[i], use));
            if (!writer.newPage()) return failure{"ページを作れませんでした。"};
        }
        draw_page(painter, pages[i], use);
    }
    if (!painter.end()) return failure{"ページを作れませんでした。"};
    return {};
}

io_result write_page_pdf(const printed_page& page, QIODevice& device, page_use use) {
    return write_pages_pdf({page}, device, use);
}

io_result save_page_pdf(const printed_page& page, const QString& path) {
    return save_pages_pdf({page}, path);
}

io_result save_pages_pdf(const std::vector<printed_page>& pages, const QString& path) {
    const std::string where = utf8(QDir::toNativeSeparators(path)) + "\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return failure{where + utf8(file.errorString())};
    if (const io_result drawn = write_pages_pdf(pages, file, page_use::file); !drawn) {
        file.cancelWriting();
        return failure{where + drawn.detail()};
    }
    if (!file.commit()) return failure{where + utf8(file.errorString())};
    return {};
}

namespace {

// The print system is loaded, asked for the default printer and given a new job while `write`
// draws the PDF in memory here: the user waits for the longer of the two, not for both.
result<int> print_with(const QString& title, const std::function<io_result(QIODevice&)>& write) {
    const std::string name = utf8(title);
    std::future<result<open_job>> opening =
        std::async(std::launch::async, open_job_on_default_printer, name);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const io_result drawn = write(pdf);
    const result<open_job> job = opening.get();
    if (!job) return job.why();
    if (!drawn) {
        job->cups.cancel_job(CUPS_HTTP_DEFAULT, job->printer.c_str(), job->id, 0);
        return drawn.why();
    }
    return send_page(*job, pdf.data(), name);
}

}  // namespace

result<int> print_on_default_printer(const printed_page& page) {
    return print_on_default_printer(std::vector<printed_page>{page});
}

result<int> print_on_default_printer(const std::vector<printed_page>& pages) {
    if (pages.empty()) return failure{"印刷するページがありません。"};
    return print_with(pages.front().title, [&pages](QIODevice& device) {
        return write_pages_pdf(pages, device, page_use::paper);
    });
}
