// Answers the program's message boxes in tests the way a user would: read, then press a button.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

struct seen_box {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;  // what Enter presses
};

// While it lives, waits for each modal message box to become the active modal window, records
// what it shows and presses the next button of `answers`. A box beyond the answers is recorded
// too and closed with its escape button, so that an unexpected box fails the test's checks
// instead of hanging it. `on_show`, when given, runs while each box is up, before the answer.
class message_box_answerer {
public:
    explicit message_box_answerer(std::vector<QMessageBox::StandardButton> answers = {},
                                  std::function<void()> on_show = {});
    message_box_answerer(const message_box_answerer&) = delete;
    message_box_answerer& operator=(const message_box_answerer&) = delete;

    [[nodiscard]] const std::vector<seen_box>& seen() const { return seen_; }

private:
    void poll();

    std::vector<QMessageBox::StandardButton> answers_;
    std::function<void()> on_show_;
    std::vector<seen_box> seen_;
    QTimer timer_;
};
