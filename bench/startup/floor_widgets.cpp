// The start-up floor with contents: a window of the main window's size and colours holding the
// same kinds and numbers of plain Qt widgets (three panels of boxes, flag boxes, buttons and
// captions, a top bar and a command bar), with no data files, no model and no handlers.
// `floor_widgets --count` lists them by kind and exits.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <map>
#include <string>

namespace {

// Converts twips to pixels at 15 twips per pixel, rounding a remainder of 8 or more up, so 10635
// gives 10642 / 15 = 709 and 7890 gives 7897 / 15 = 526.
constexpr int px(int twips) { return (twips + 7) / 15; }

// Without auto-fill, a child widget does not paint its palette's Window colour, so both steps are
// needed for the panels to show their own colour.
void fill(QWidget* w, QColor colour) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
}

// Each widget is owned by its parent and deleted with it; the default height of 255 twips comes to
// 17 pixels.
QLabel* caption(QWidget* parent, const char* text, int left, int top, int width, int height = 255) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(px(left), px(top), px(width), px(height));
    return label;
}

// Boxes are 270 twips (18 pixels) high; a grey box is read-only with a grey base, like the
// program's calculated fields.
QLineEdit* box(QWidget* parent, const char* text, int left, int top, int width, bool grey = false) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setGeometry(px(left), px(top), px(width), px(270));
    if (grey) {
        edit->setReadOnly(true);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, QColor(192, 192, 192));
        edit->setPalette(palette);
    }
    return edit;
}

// Buttons are 375 twips (25 pixels) high, and the face colour goes through the Button role of the
// palette.
QPushButton* button(QWidget* parent, const char* text, int left, int top, int width, QColor face) {
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setGeometry(px(left), px(top), px(width), px(375));
    QPalette palette = b->palette();
    palette.setColor(QPalette::Button, face);
    b->setPalette(palette);
    return b;
}

// Editable, so each combo holds an edit field of its own, as the main window's combos do.
QComboBox* combo(QWidget* parent, const QStringList& items, int left, int top, int width) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->addItems(items);
    c->setGeometry(px(left), px(top), px(width), px(300));
    return c;
}

// Thin lines round the two sections of a panel, drawn by a widget laid over the panel.
class section_lines : public QWidget {
public:
    // Clicks pass through to the boxes beneath. The panel's geometry must already be set, since
    // the overlay copies its rect only once here. lower() keeps it below every sibling, and
    // add_panel creates it before all the others.
    explicit section_lines(QWidget* panel) : QWidget(panel) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(panel->rect());
        lower();
    }

protected:
    // Draws two outlines, at 960 and 3480 twips, each 2280 high, with the lower right corner cut
    // by a 280-twip diagonal.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (int top : {960, 3480}) {
            const QPoint corners[] = {{px(150), px(top)},
                                      {px(3240), px(top)},
                                      {px(3240), px(top + 2000)},
                                      {px(2960), px(top + 2280)},
                                      {px(150), px(top + 2280)}};
            painter.drawPolygon(corners, 5);
        }
    }
};

// Each panel is 3375 x 6735 twips, starting 600 twips down, below the top bar.
void add_panel(QWidget* window, int left) {
    auto* panel = new QFrame(window);
    panel->setGeometry(px(left), px(600), px(3375), px(6735));
    fill(panel, QColor(192, 255, 255));
    new section_lines(panel);
    caption(panel, "店名・事業名など", 240, 150, 1215);
    box(panel, "店名・事業名など", 240, 300, 1695);
    caption(panel, "氏名", 2040, 150, 855);
    box(panel, "氏名", 2040, 300, 1215);
    const char* sections[2][3] = {{"支給額", "課税", "報酬"}, {"控除額", "計算", "控除"}};
    // Empty strings leave rows with a box but no label, matching the main window's unused rows.
    const char* labels[2][5] = {{"基本給", "時間外賃金", "", "", "通勤手当"},
                                {"所得税", "雇用保険料", "健康保険料", "", "前払金"}};
    for (int s = 0; s < 2; ++s) {
        // Rows start 120 twips inside each outline (960 + 120, 3480 + 120) and step 360 twips
        // down.
        const int top = s == 0 ? 1080 : 3600;
        caption(panel, sections[s][0], 360, top - 240, 1215);
        caption(panel, sections[s][1], 2550, top - 410, 255, 375)->setWordWrap(true);
        caption(panel, sections[s][2], 2910, top - 410, 255, 375)->setWordWrap(true);
        for (int r = 0; r < 5; ++r) {
            // Only the first two deduction labels (s == 1, r < 2) are read-only grey.
            box(panel, labels[s][r], 240, top + 360 * r, 1335, s == 1 && r < 2);
            box(panel, "", 1680, top + 360 * r, 735)->setAlignment(Qt::AlignRight);
            for (int c = 0; c < 2; ++c) {
                auto* flag = new QCheckBox(panel);
                flag->setGeometry(px(2520 + 360 * c), px(top + 360 * r), px(255), px(180));
                // The first two rows start with both flags ticked, the others with none.
                flag->setChecked(r < 2);
            }
        }
        // The total row sits at top + 1800, directly below the fifth row (4 × 360 + 360).
        box(panel, s == 0 ? "支給額合計" : "控除額合計", 240, top + 1800, 1095, true);
        box(panel, "", 1440, top + 1800, 975, true)->setAlignment(Qt::AlignRight);
    }
    box(panel, "差引支給額", 240, 5880, 1095, true);
    box(panel, "", 1440, 5880, 975, true)->setAlignment(Qt::AlignRight);
    // The calculate and setup buttons stand at the panel's lower right, beside the net pay row at
    // 5880.
    button(panel, "計算", 2760, 5760, 495, QColor(192, 192, 255));
    button(panel, "設定", 2760, 6240, 495, QColor(128, 255, 128));
    caption(panel, "扶養人数", 240, 6360, 735);
    combo(panel, {"０", "１", "２", "３", "４", "５", "６", "７"}, 960, 6320, 495);
    caption(panel, "人", 1500, 6360, 255);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    // 709 x 526 pixels, the same size floor_bare sets directly.
    window.setFixedSize(px(10635), px(7890));
    fill(&window, QColor(0, 255, 255));

    // The year combo lists 2009 to 2019 in full-width digits, and the month combo lists 1 to 12.
    combo(&window,
          {"２００９", "２０１０", "２０１１", "２０１２", "２０１３", "２０１４", "２０１５",
           "２０１６", "２０１７", "２０１８", "２０１９"},
          240, 120, 855);
    combo(&window,
          {"　１", "　２", "　３", "　４", "　５", "　６", "　７", "　８", "　９", "１０", "１１",
           "１２"},
          1320, 120, 615);
    const struct {
        const char* text;
        int left, width;
    } top_captions[] = {{"年", 1110, 255}, {"月分給与", 1935, 735}, {"自", 3360, 255},
                        {"月", 4110, 255}, {"日～", 4710, 375},     {"至", 5040, 255},
                        {"月", 5790, 255}, {"日", 6390, 255}};
    for (const auto& c : top_captions) caption(&window, c.text, c.left, 120, c.width);
    // Four boxes for the month and day of the period's start and end, placed between the captions
    // above.
    for (int left : {3720, 4320, 5400, 6000}) box(&window, "１", left, 120, 375);
    button(&window, "ヘルプ", 8760, 120, 735, QColor(240, 240, 240));
    button(&window, "取説へ", 9720, 120, 735, QColor(240, 240, 240));

    // Panels stand 3480 twips apart and are 3375 wide, which leaves a 105-twip gap between them.
    for (int left : {120, 3600, 7080}) add_panel(&window, left);

    const struct {
        const char* text;
        int left, width;
    } commands[] = {{"画面印刷", 120, 975}, {"全部印刷", 1320, 975}, {"左印刷", 2520, 735},
                    {"中印刷", 3480, 735},  {"右印刷", 4440, 735},   {"確定", 5760, 615}};
    for (const auto& c : commands)
        button(&window, c.text, c.left, 7440, c.width, QColor(240, 240, 240));
    auto* lock = new QCheckBox(QStringLiteral("項目のロック"), &window);
    lock->setGeometry(px(6960), px(7440), px(1455), px(255));
    button(&window, "終了", 9600, 7440, 855, QColor(0, 255, 0));

    window.show();
    // The count is taken after show() but never enters the event loop, so the process lists the
    // widgets and exits at once.
    if (argc > 1 && QByteArrayView(argv[1]) == "--count") {
        // The kinds and numbers of widgets, to compare with what click_timing lists for the
        // program's main window.
        std::map<std::string, int> kinds;
        const QList<QWidget*> widgets = window.findChildren<QWidget*>();
        // The class name counts each widget by its exact Qt kind, so the helper edit field inside
        // each editable combo is listed as a QLineEdit of its own.
        for (const QWidget* child : widgets) ++kinds[child->metaObject()->className()];
        std::printf("widgets in the floor window: %lld:", static_cast<long long>(widgets.size()));
        for (const auto& [kind, count] : kinds) std::printf(" %s %d", kind.c_str(), count);
        std::printf("\n");
        return 0;
    }
    return app.exec();
}
