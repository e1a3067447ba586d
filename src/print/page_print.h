// A printed page: a window drawn as texts and lines onto A4 paper at its designed size, and
// either handed to the default printer or written as a PDF file. Both make the same page.
#pragma once

#include <QString>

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
};

// Draws `window` and its visible children with its top left corner at the painter's origin, one
// window pixel to one painter pixel: texts stay texts and lines stay lines, at any resolution.
// Works for a window that was never shown.
void draw_window(QPainter& painter, QWidget& window);

// Where the page puts the window, in millimetres from the paper's top left corner: A4 portrait,
// the window at its designed size, centred across and `top_margin_mm` from the top.
inline constexpr double paper_width_mm = 210.0;
inline constexpr double top_margin_mm = 15.0;

// Writes the page as a one-page PDF onto `device` (open for writing). Fails with the reason when
// the page cannot be drawn.
[[nodiscard]] io_result write_page_pdf(const printed_page& page, QIODevice& device);

// Writes the page as a PDF file at `path`. A file already there is replaced only once the new
// one is whole; on failure it stays as it was, and the reason is the file and what went wrong.
[[nodiscard]] io_result save_page_pdf(const printed_page& page, const QString& path);

// Hands the page to the default printer as one print job, with the options the user keeps for
// that printer, on A4 paper. Answers the print system's job number once it has accepted the
// job; fails with the reason when there is no printer, the page cannot be made or the print
// system refuses the job.
[[nodiscard]] result<int> print_on_default_printer(const printed_page& page);
