// One print on the default printer, as a user makes it, timed from the moment the notice is
// answered to the moment the print system has accepted the job, with the process's peak memory
// while printing. Or, for comparison, a blank page of the same size through the same path.
// Runs on the offscreen platform over a temp program folder, printing wherever CUPS_SERVER
// points (bench/run_print.sh starts a print system of its own).
//
// print_timing <what>   what: payslips (全部印刷), screen (画面印刷), blank_layout (a blank page
//                       of the print layout's size), blank_screen (of the window's size)
// Prints one line: "ms=<time> idle_kb=<resident memory before> peak_kb=<peak while printing>".
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "print/page_print.h"
#include "ui/form1.h"

namespace {

using clock_type = std::chrono::steady_clock;

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
long status_kb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// From here on VmHWM is the peak of what follows.
void reset_peak_memory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A month's texts in every panel, as a shop's page holds them.
void fill(Form1& w) {
    const char* names[] = {"山田太郎", "鈴木花子", "佐藤一郎"};
    for (int p = 0; p < 3; ++p) {
        w.Text10[p]->setText(QStringLiteral("やまだ商店"));
        w.Text1[p]->setText(QString::fromUtf8(names[p]));
    }
    for (QLineEdit* amount : w.Text3) amount->setText(QStringLiteral("250000"));
    for (QLineEdit* amount : w.Text7) amount->setText(QStringLiteral("12345"));
    for (QLineEdit* total : w.Text4) total->setText(QStringLiteral("1250000"));
    for (QLineEdit* net : w.Text9) net->setText(QStringLiteral("1188275"));
    // Calculated, as a page is before it is handed over: no question comes before the print.
    for (QPushButton* calculate : w.Command1) calculate->click();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string what = argc > 1 ? argv[1] : "";
    if (what != "payslips" && what != "screen" && what != "blank_layout" &&
        what != "blank_screen") {
        std::fprintf(stderr, "usage: print_timing payslips|screen|blank_layout|blank_screen\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) return 1;
    const std::filesystem::path folder = dir.path().toStdString();
    std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / "gensen.csv",
                               folder / "gensen.csv");
    Form1 w(folder);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return 1;
    fill(w);
    bool asked_for_pdf = false;
    w.ask_pdf_path = [&](const QString&) {
        asked_for_pdf = true;
        return QString();
    };
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();

    const long idle_kb = status_kb("VmRSS");
    clock_type::time_point answered{}, handed{};
    bool printed = true;
    if (what == "payslips" || what == "screen") {
        // The notice is answered by a press of its OK button; the click's handler returns once
        // the print system has the job.
        QTimer answer;
        answer.setInterval(1);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || answered != clock_type::time_point{}) return;
            reset_peak_memory();
            answered = clock_type::now();
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();
        QTest::mouseClick(what == "payslips" ? w.Command4[0] : w.Command3, Qt::LeftButton);
        handed = clock_type::now();
        printed = !asked_for_pdf && answered != clock_type::time_point{};
    } else {
        // A blank page of the same size through the same path: drawn, made into a page and
        // handed to the same printer.
        QWidget blank;
        blank.setFixedSize(what == "blank_layout" ? QSize(639, 561) : QSize(709, 526));
        blank.setAutoFillBackground(true);
        reset_peak_memory();
        answered = clock_type::now();
        const printed_page page{&blank, QStringLiteral("blank"), QRect()};
        printed = print_on_default_printer(page).ok();
        handed = clock_type::now();
    }
    if (!printed) {
        std::fprintf(stderr, "print_timing: %s did not reach the printer\n", what.c_str());
        return 1;
    }
    const long peak_kb = status_kb("VmHWM");
    std::printf("ms=%.2f idle_kb=%ld peak_kb=%ld\n",
                std::chrono::duration<double, std::milli>(handed - answered).count(), idle_kb,
                peak_kb);
    return 0;
}
