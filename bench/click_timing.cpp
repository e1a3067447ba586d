// Times a press of 計算 on the left payslip of the real main window: the user's click, from
// mouse press to the figures written back into the boxes, and the same click with the repaint
// that follows it. Runs on the offscreen platform over a temp program folder holding every
// shipped table.
//
// click_timing [iterations] [year]   (default 2000, and no year chosen: the first rules; a year
//                                     from 2009 to 2026 is chosen with December before timing)
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ui/form1.h"

namespace {

using clock_type = std::chrono::steady_clock;

double micros(clock_type::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

struct summary {
    double median, p90, min;
};

summary summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10], v.front()};
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int iterations = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "click_timing: no temp folder\n");
        return 1;
    }
    const std::filesystem::path folder = dir.path().toStdString();
    for (const char* name : {"gensen.csv", "gensen-2020.csv", "gensen-2020-over.csv",
                             "gensen-2026.csv", "gensen-2026-over.csv"})
        std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / name, folder / name);
    const int year = argc > 2 ? std::atoi(argv[2]) : 0;
    if (year != 0 && (year < 2009 || year > 2026)) {
        // 2027 would stop at the notice that it is calculated by the newest edition.
        std::fprintf(stderr, "click_timing: the year must be 2009 to 2026\n");
        return 1;
    }

    Form1 w(folder);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "click_timing: the window was not shown\n");
        return 1;
    }
    if (year >= 2009) {
        w.Combo1->setCurrentIndex(year - 2009);
        w.Combo2->setCurrentIndex(11);
    }
    QLineEdit* amount = w.Text3[0];  // left payslip, earnings row 1
    QPushButton* calculate = w.Command1[0];

    // The figures of a known month first, so that a click that lands nowhere is not timed.
    // 200,000 base pay, fresh flags: premium 800, tax 4,640, net pay 194,560 by the first rules;
    // in December 2026 premium 1,000, tax 4,300 (令和8年分), net pay 194,700.
    amount->selectAll();
    QTest::keyClicks(amount, "200000");
    QTest::mouseClick(calculate, Qt::LeftButton);
    QCoreApplication::processEvents();
    const QString net = w.Text9[0]->text();
    const QString expected = year >= 2026 ? QStringLiteral("194700") : QStringLiteral("194560");
    if ((year < 2020 || year == 2026) && net != expected) {
        std::fprintf(stderr, "click_timing: net pay shows \"%s\" after 200000, expected %s\n",
                     qPrintable(net), qPrintable(expected));
        return 1;
    }

    std::vector<double> click_only, with_repaint;
    click_only.reserve(iterations);
    with_repaint.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        amount->selectAll();
        QTest::keyClicks(amount, QByteArray::number(150000 + 37 * i).constData());
        QCoreApplication::processEvents();

        const auto t0 = clock_type::now();
        QTest::mouseClick(calculate, Qt::LeftButton);
        const auto t1 = clock_type::now();
        QCoreApplication::processEvents();  // the boxes repaint with the new figures
        const auto t2 = clock_type::now();
        click_only.push_back(micros(t1 - t0));
        with_repaint.push_back(micros(t2 - t0));
    }

    // Every timed click calculated: the gross total shows the last amount typed.
    const QString last_amount = QString::number(150000 + 37 * (iterations - 1));
    if (w.Text4[0]->text() != last_amount) {
        std::fprintf(stderr, "click_timing: gross total shows \"%s\" after %s, expected the same\n",
                     qPrintable(w.Text4[0]->text()), qPrintable(last_amount));
        return 1;
    }

    const summary c = summarise(click_only);
    const summary r = summarise(with_repaint);
    // What the start-up floor with contents (bench/startup/floor_widgets.cpp) is matched against.
    std::map<std::string, int> kinds;
    const QList<QWidget*> widgets = w.findChildren<QWidget*>();
    for (const QWidget* child : widgets) ++kinds[child->metaObject()->className()];
    std::printf("widgets in the main window: %lld:", static_cast<long long>(widgets.size()));
    for (const auto& [kind, count] : kinds) std::printf(" %s %d", kind.c_str(), count);
    std::printf("\n");
    std::printf("calculate click, %d iterations: median %.1f us, p90 %.1f us, min %.1f us\n",
                iterations, c.median, c.p90, c.min);
    std::printf("click + repaint, %d iterations: median %.1f us, p90 %.1f us, min %.1f us\n",
                iterations, r.median, r.p90, r.min);
    std::printf("target: median click under 1000 us: %s\n", c.median < 1000 ? "met" : "NOT met");
    return 0;
}
