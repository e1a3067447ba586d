// The main window in tests.
#include "support/main_window.h"

#include <QCoreApplication>

std::unique_ptr<Form1> start_main_window(const program_folder& folder) {
    auto w = std::make_unique<Form1>(folder.path());
    w->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return w;
}

std::vector<std::string> first_start_settings_lines() {
    std::vector<std::string> lines(6, " 0 ");  // classes and methods
    for (int p = 0; p < 3; ++p)
        for (const char* flags : {"1100011001", "1100001100"})  // earnings, deductions
            for (const char* f = flags; *f; ++f) lines.push_back(*f == '1' ? " 1 " : " 0 ");
    lines.push_back(" 0 ");               // unlocked
    lines.insert(lines.end(), 3, " 0 ");  // dependents "０"
    return lines;
}
