// The main window: the pay period, three payslip panels and the command bar.
#pragma once

#include <filesystem>

#include <QWidget>

class Form1 : public QWidget {
public:
    explicit Form1(std::filesystem::path folder, QWidget* parent = nullptr);

private:
    std::filesystem::path folder_;
};
