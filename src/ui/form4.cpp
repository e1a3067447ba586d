// The help window: where each control stands, in twips as designed, filling the list, and
// placing the window.
#include "ui/form4.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "ui/layout.h"
#include "ui/text.h"

namespace {

constexpr int client_width = 8610, client_height = 8310;

constexpr control_place title{480, 360, 1335, 255, "ヘルプの画面"};  // Label1
constexpr control_place entries_list{480, 600, 7575, 4740};          // List1
constexpr std::array<control_place, 3> notes{{
    // Label2
    {720, 5520, 5535, 495,
     "ヘルプをご覧になっても不明な点がある場合は、readmeファイルまたは、取扱説明書をご覧下さ"
     "い。"},
    // Label3
    {720, 6120, 5535, 495,
     "下記のURLをコピー＆ペーストすることにより、アドレスを入力して取扱説明書のダウンロードサイト"
     "へアクセスしてください。"},
    // Label4
    {720, 6720, 5535, 615,
     "下記のページから、ファイル対応版（作成した明細の情報をファイルに書き込んだり、読み込んだり"
     "することが出来るバージョン）をダウンロードすることも出来ます。"},
}};
// Text1 spans the notes' width, so that the address of the page beside the program shows whole.
constexpr control_place address_box{720, 7680, 5535, 270};
constexpr control_place end_button{7440, 7320, 735, 375, "終了"};  // Command1

QLabel* new_note(QWidget* parent, const char* name, const control_place& c) {
    auto* label = new QLabel(to_qstring(c.text), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place_of(c));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QUrl manual_url(const std::filesystem::path& shipped_folder) {
    const std::filesystem::path page = shipped_folder / "manual" / "index.html";
    return QUrl::fromLocalFile(to_qstring(page.lexically_normal().string()));
}

QString help_row(const std::string& entry) {
    const QString text = to_qstring(entry);
    if (text.isEmpty()) return {};
    // The first character, even when it is a pair of UTF-16 units.
    return text.mid(text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

Form4::Form4(const QUrl& manual, QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);  // discarded when closed; the next ヘルプ makes a new one
    setWindowTitle(QStringLiteral("ヘルプ"));
    setFont(window_font());
    resize(px(client_width), px(client_height));  // sizable; the controls keep their places

    Label1 = new QLabel(to_qstring(title.text), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(place_of(title));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(place_of(entries_list));
    List1->setFont(font_named("ＭＳ ゴシック", 9));

    Label2 = new_note(this, "Label2", notes[0]);
    Label3 = new_note(this, "Label3", notes[1]);
    Label4 = new_note(this, "Label4", notes[2]);

    // The address to select and copy: no border, centred, on the menus' background.
    Text1 = new_box(this, QStringLiteral("Text1"), place_of(address_box), Qt::AlignHCenter);
    Text1->setFrame(false);
    Text1->setReadOnly(true);
    set_box_colour(Text1, QApplication::palette("QMenu").color(QPalette::Window));
    const QString address = manual.toString();
    Text1->setText(address);
    Text1->setCursorPosition(0);
    Text1->setToolTip(address);  // the whole address, when the box is too narrow to show it

    Command1 = new_button(this, QStringLiteral("Command1"), to_qstring(end_button.text),
                          place_of(end_button));
    connect(Command1, &QPushButton::clicked, this, [this] { on_Command1_clicked(); });
}

void Form4::place_at_top(int top, const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    screen_area_ = screen->geometry();
    available_area_ = screen->availableGeometry();
    top_ = top;
    place();
}

void Form4::place() {
    const QSize whole = frameGeometry().size();
    const QRect wanted(
        QPoint(screen_area_.left() + (screen_area_.width() - whole.width()) / 2, top_), whole);
    // For a window, move() places its frame's top-left corner.
    move(fit_inside(wanted, available_area_));
}

void Form4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Placed again once the window manager has framed it; without a frame the first placing
    // stands.
    if (!screen_area_.isEmpty()) when_framed(this, [this] { place(); });
}

void Form4::show_entries(const std::vector<std::string>& entries) {
    List1->clear();
    QStringList rows;
    rows.reserve(qsizetype(entries.size()));
    for (const std::string& entry : entries) rows << help_row(entry);
    List1->addItems(rows);
    // No row is chosen, now or when the list first takes the focus: the list reads from its top,
    // and no entry looks picked out.
    List1->setCurrentIndex(QModelIndex());
}

void Form4::on_Command1_clicked()  // 終了
{
    close();
}
