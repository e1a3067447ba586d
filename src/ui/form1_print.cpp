// The main window's print commands: the four payslip print buttons, the screen print and the
// PDF export. The window gathers its texts and starts the print; src/print makes the page.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>

#include "print/page_print.h"
#include "ui/export_folder.h"
#include "ui/form1.h"
#include "ui/form3.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

const QString notice_title = QStringLiteral("注意");

// The payslips a page hands over: one alone, or all three (the full page and the window).
std::vector<int> payslips_on(print_choice choice) {
    if (const int single = single_payslip(choice); single >= 0) return {single};
    return {0, 1, 2};
}

}  // namespace

void Form1::insatsu() { insatsu(print_texts_of(read_boxes())); }

void Form1::insatsu(const print_texts& texts) {
    if (!form3_) form3_ = new Form3(this);
    form3_->show_texts(texts);
}

// The page of a choice: the print layout filled and arranged for a payslip print, or the main
// window's client area as it stands, without the menu bar or the window's frame. Its title is
// the name proposed for its PDF file, without ".pdf"; a single payslip's page names its panel,
// which a PDF file shows alone.
printed_page Form1::page_of(print_choice choice) {
    const print_texts texts = print_texts_of(read_boxes());
    const QString title = to_qstring(pdf_title(texts, choice));
    if (choice == print_choice::screen) return {client, title, QRect()};
    insatsu(texts);
    form3_->arrange(choice);
    const int alone = single_payslip(choice);
    return {form3_, title, alone < 0 ? QRect() : form3_->Frame1[alone]->geometry()};
}

// Tells the user to make the printer ready, then prints the page on the default printer. With no
// printer, or when the print system refuses the job, the user hears why and may keep the same
// page as a PDF file instead.
void Form1::print_page(print_choice choice) {
    warn(this, notice_title, QStringLiteral("プリンターの準備をして下さい。"));
    const printed_page page = page_of(choice);
    const result<int> job = print_on_default_printer(page);
    if (job) return;
    if (ask_yes_no(this, notice_title,
                   QStringLiteral("印刷できませんでした。\n") + to_qstring(job.detail()) +
                       QStringLiteral("\n同じページをPDFファイルとして保存しますか？")))
        save_pdf(page);
}

// Asks where to keep the page as a PDF file, starting in the folder used last, and writes it
// there. A name without an extension gets ".pdf"; a file of that name is replaced only if the
// user agrees. The folder is remembered once the file is written.
void Form1::save_pdf(const printed_page& page) {
    QString path =
        ask_pdf_path(QDir(export_folder()).filePath(page.title + QStringLiteral(".pdf")));
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
        if (QFileInfo::exists(path) &&
            !ask_yes_no(this, QStringLiteral("確認"),
                        QStringLiteral("%1 はすでにあります。\n置き換えますか？")
                            .arg(QDir::toNativeSeparators(path))))
            return;
    }
    if (const io_result saved = save_page_pdf(page, path); !saved) {
        warn(this, QStringLiteral("警告"),
             QStringLiteral("PDFファイルを保存できませんでした。\n") + to_qstring(saved.detail()));
        return;
    }
    remember_export_folder(QFileInfo(path).absolutePath());
}

void Form1::on_pdf_export(print_choice choice)  // ファイル → PDFに書き出す
{
    if (!hand_over_as_it_stands(this, payslips_on(choice),
                                QStringLiteral("このままPDFに書き出しますか？")))
        return;
    save_pdf(page_of(choice));
}

void Form1::on_Command4_clicked(int index)  // 全部印刷, 左印刷, 中印刷, 右印刷
{
    const print_choice choice = print_choice_of_button(index);
    // Asked first: a print stopped to calculate leaves every window as it was.
    if (!hand_over_as_it_stands(this, payslips_on(choice),
                                QStringLiteral("このまま印刷しますか？")))
        return;
    close_form2();
    close_form4();
    print_page(choice);
}

void Form1::on_Command3_clicked()  // 画面印刷
{
    close_form2();
    close_form3();
    close_form4();
    print_page(print_choice::screen);
}

void Form1::build_pdf_menu() {
    QMenu* pdf = file_menu()->addMenu(QStringLiteral("PDFに書き出す"));
    struct item {
        const char* caption;
        print_choice choice;
    };
    constexpr std::array<item, 5> items{{
        {"全部", print_choice::all},
        {"左", print_choice::left},
        {"中", print_choice::middle},
        {"右", print_choice::right},
        {"画面", print_choice::screen},
    }};
    for (const item& i : items) {
        const print_choice choice = i.choice;
        pdf->addAction(to_qstring(i.caption), this, [this, choice] { on_pdf_export(choice); });
    }
}

QString ask_pdf_path_in_dialog(QWidget* parent, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("PDFに書き出す"), proposed,
                                        QStringLiteral("PDFファイル (*.pdf)"));
}
