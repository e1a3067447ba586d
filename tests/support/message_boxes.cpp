// Answers the program's message boxes in tests the way a user would: read, then press a button.
#include "support/message_boxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

message_box_answerer::message_box_answerer(std::vector<QMessageBox::StandardButton> answers,
                                           std::function<void()> on_show)
    : answers_(std::move(answers)), on_show_(std::move(on_show)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

void message_box_answerer::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    timer_.stop();  // on_show may itself process events; answer this box once
    seen_.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                     box->standardButton(box->defaultButton())});
    if (on_show_) on_show_();
    const std::size_t n = seen_.size() - 1;
    QAbstractButton* button = n < answers_.size() ? box->button(answers_[n]) : box->escapeButton();
    if (button == nullptr) button = box->buttons().value(0);
    button->click();
    timer_.start();
}
