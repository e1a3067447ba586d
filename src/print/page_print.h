// A printed page: a window drawn as texts and lines at its designed size, onto A4 paper for the
// default printer, or as a PDF file: the same A4 page, except that a single payslip gets a page
// of its own size, to be read on a screen.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "model/result.h"

class QIODevice;
class QPainter;
class QWidget;

// A page to print: a window (a whole window, or the client area of one) drawn at its designed
// size, 15 twips to a pixel (96 pixels to the inch), and the title the print queue and the PDF
// file show for it. The window is drawn when the page is made, as it stands then.
struct printed_page {
    QWidget* window = nullptr;
    QString title;
    // The single payslip the page shows, in window pixels (the panel printed alone); empty when
    // the page shows the whole window.
    QRect slip;
    // A4 across (landscape), the window centred on it: the year's sheet. Otherwise A4 upright.
    bool landscape = false;
};

// Draws the part `area` of `window` (the whole window when empty) and its visible children, the
// area's top left corner at the painter's origin, one window pixel to one painter pixel: texts
// stay texts and lines stay lines, at any resolution. Works for a window that was never shown.
void draw_window(QPainter& painter, QWidget& window, const QRect& area = {});

// Where a page goes. Paper: A4 portrait, the window at its designed size, centred across and
// `top_margin_mm` from the top, so that a single payslip keeps the place and size it has on
// every print. File: the same A4 page for the three payslips and the window; a single payslip
// on a page as large as the slip with `slip_margin_mm` all round, which a phone or a PDF reader
// shows at the width of the screen.
enum class page_use { paper, file };
inline constexpr double paper_width_mm = 210.0;
inline constexpr double top_margin_mm = 15.0;
inline constexpr double slip_margin_mm = 10.0;

// Writes the page as a one-page PDF for `use` onto `device` (open for writing). Fails with the
// reason when the page cannot be drawn.
[[nodiscard]] io_result write_page_pdf(const printed_page& page, QIODevice& device, page_use use);

// Writes the pages, each on a page of its own, as one PDF for `use` (the title is the first
// page's). Fails with the reason when a page cannot be drawn, or when there is none.
[[nodiscard]] io_result write_pages_pdf(const std::vector<printed_page>& pages, QIODevice& device,
                                        page_use use);

// Writes the page as a PDF file at `path` (page_use::file). A file already there is replaced only
// once the new one is whole; on failure it stays as it was, and the reason is the file and what
// went wrong.
[[nodiscard]] io_result save_page_pdf(const printed_page& page, const QString& path);
// The same with several pages in one file.
[[nodiscard]] io_result save_pages_pdf(const std::vector<printed_page>& pages, const QString& path);

// Hands the page to the default printer as one print job (page_use::paper), with the options the
// user keeps for that printer, on A4 paper. Answers the print system's job number once it has
// accepted the job; fails with the reason when there is no printer, the page cannot be made or the
// print system refuses the job.
[[nodiscard]] result<int> print_on_default_printer(const printed_page& page);
// The same with several pages in one job.
[[nodiscard]] result<int> print_on_default_printer(const std::vector<printed_page>& pages);
