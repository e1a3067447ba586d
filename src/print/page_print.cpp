// Printing a page: a window drawn as a PDF, onto A4 paper for the default printer through CUPS, or
// as a file.
#include "print/page_print.h"

#include <cups/cups.h>

#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QWidget>

namespace {

// Pages are drawn at 1200 dots per inch; a window's pixels are 1/96 inch as designed.
constexpr int page_resolution = 1200;
constexpr double designed_pixels_per_inch = 96.0;
constexpr double millimetres_per_inch = 25.4;

std::string utf8(const QString& text) { return text.toStdString(); }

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

result<int> print_on_default_printer(const printed_page& page) {
    return print_on_default_printer(std::vector<printed_page>{page});
}

result<int> print_on_default_printer(const std::vector<printed_page>& pages) {
    if (pages.empty()) return failure{"印刷するページがありません。"};
    const printed_page& page = pages.front();
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return failure{
            "プリンターが見つかりません。既定のプリンターが設定されているか確かめてください。"};

    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/payslip-print-XXXXXX.pdf"));
    if (!file.open())
        return failure{"印刷するページを一時ファイルに作れませんでした。\n" +
                       utf8(file.errorString())};
    if (const io_result drawn = write_pages_pdf(pages, file, page_use::paper); !drawn)
        return drawn.why();
    if (!file.flush()) return failure{"印刷するページを一時ファイルに書き込めませんでした。"};

    // A printer name may carry an instance ("PDF/draft"), whose options the user set with
    // lpoptions; the job takes those options, and A4 paper for the page made here.
    const QString full_name = printer.printerName();
    const QByteArray name = full_name.section(u'/', 0, 0).toUtf8();
    const QByteArray instance = full_name.section(u'/', 1).toUtf8();
    cups_option_t* options = nullptr;
    int option_count = 0;
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(),
                                             instance.isEmpty() ? nullptr : instance.constData())) {
        for (int i = 0; i < dest->num_options; ++i)
            option_count = cupsAddOption(dest->options[i].name, dest->options[i].value,
                                         option_count, &options);
        cupsFreeDests(1, dest);
    }
    option_count = cupsAddOption("media", "A4", option_count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(),
                                   QFile::encodeName(file.fileName()).constData(),
                                   page.title.toUtf8().constData(), option_count, options);
    cupsFreeOptions(option_count, options);
    if (job == 0)
        return failure{"プリンター「" + utf8(full_name) + "」が印刷を受け付けませんでした（" +
                       std::string(cupsLastErrorString()) + "）。"};
    return job;
}
