// The main window: the pay period, three payslip panels and the command bar.
#include "ui/form1.h"

Form1::Form1(std::filesystem::path folder, QWidget* parent)
    : QWidget(parent), folder_(std::move(folder))
{
    setWindowTitle(QStringLiteral("給与明細"));
}
