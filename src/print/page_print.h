// A printed page: a window recorded as vector drawing, placed on A4 paper at its designed size,
// and either handed to the default printer or written as a PDF file. Both make the same page.
#pragma once

#include <QPicture>
#include <QString>

#include "storage/result.h"

class QIODevice;
class QWidget;

// A page to print: the picture of a window, 15 twips to a pixel as designed (96 pixels to the
// inch), and the title the print queue and the PDF file show for it.
struct printed_page {
    QPicture picture;
    QString title;
};

// Records `window` and its visible children as drawing commands: texts stay texts and lines stay
// lines, at any resolution. Works for a window that was never shown. The picture covers exactly
// the window's rectangle.
[[nodiscard]] QPicture record_window(QWidget& window);

// Where the page puts the picture, in millimetres from the paper's top left corner: A4 portrait,
// the picture at its designed size, centred across and `top_margin_mm` from the top.
inline constexpr double paper_width_mm = 210.0;
inline constexpr double paper_height_mm = 297.0;
inline constexpr double top_margin_mm = 15.0;

// Writes the page as a one-page PDF onto `device` (open for writing). Fails with the reason when
// the page cannot be drawn.
[[nodiscard]] io_result write_page_pdf(const printed_page& page, QIODevice& device);

// Writes the page as a PDF file at `path`. A file already there is replaced only once the new
// one is whole; on failure it stays as it was. The reason names the file.
[[nodiscard]] io_result save_page_pdf(const printed_page& page, const QString& path);

// Hands the page to the default printer as one print job, with the options the user keeps for
// that printer, on A4 paper. Answers the print system's job number once it has accepted the
// job; fails with the reason when there is no printer, the page cannot be made or the print
// system refuses the job.
[[nodiscard]] result<int> print_on_default_printer(const printed_page& page);
