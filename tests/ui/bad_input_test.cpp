// Bad input at the boxes: every text a user may type or paste either comes back exactly after
// 確定 and a restart, or is refused with a message naming the box, the old files kept whole and
// the text still in its box. None moves another value of a file.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"

class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    void a_text_comes_back_or_is_refused_data();
    void a_text_comes_back_or_is_refused();
    void an_amount_the_calculation_cannot_take_is_refused_and_kept_data();
    void an_amount_the_calculation_cannot_take_is_refused_and_kept();
};

void BadInputTest::a_text_comes_back_or_is_refused_data() {
    QTest::addColumn<QString>("name");  // the box
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");      // through the clipboard rather than typed
    QTest::addColumn<QString>("refusal");  // empty: comes back; else what the message names
    const QString kanji = QStringLiteral("給与明細");
    QTest::newRow("負の金額") << "Text3(0)"
                              << "-5000" << false << "";
    QTest::newRow("指数形式") << "Text7(9)"
                              << "1.5E+3" << false << "";
    QTest::newRow("単精度を超える金額") << "Text3(10)"
                                        << "1E39" << false << "";
    QTest::newRow("カンマ") << "Text3(1)"
                            << "1,000" << false << "";
    QTest::newRow("中にダブルクォート") << "Text2(0)"
                                        << "特選\"弁当\"" << false << "";
    QTest::newRow("ダブルクォートで始まる")
        << "Text2(9)"
        << "\"特選\"弁当" << false << "中の明細の支給 行1 の項目名";
    QTest::newRow("カンマとダブルクォート") << "Text6(12)"
                                            << "a,\"b\"" << false << "右の明細の控除 行3 の項目名";
    QTest::newRow("前後の空白") << "Text1(1)"
                                << "  山田  " << false << "";
    QTest::newRow("全角空白で始まる") << "Text10(2)"
                                      << "　山田商店" << false << "";
    QTest::newRow("タブ") << "Text1(0)"
                          << "山田\t太郎" << false << "";
    QTest::newRow("絵文字") << "Text1(2)"
                            << "山田😀" << false << "右の明細の氏名";
    QTest::newRow("波ダッシュ U+301C") << "Text11(3)"
                                       << "３１〜" << false << "期間（至）の日";
    QTest::newRow("10,000文字") << "Text10(0)" << kanji.repeated(2500) << true << "";
    QTest::newRow("40,000文字") << "Text2(14)" << kanji.repeated(10000) << true << "";
    QTest::newRow("改行を含む貼り付け") << "Text1(0)"
                                        << "山田\n太郎" << true << "左の明細の氏名";
}

void BadInputTest::a_text_comes_back_or_is_refused() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, refusal);
    program_folder folder;
    std::unique_ptr<Form1> w;
    {
        message_box_answerer none;
        w = start(folder);
        QTest::mouseClick(w->Command5, Qt::LeftButton);  // files to keep
        QVERIFY(none.seen().empty());
    }
    const std::string old_texts = file_bytes(folder.file("jyoho.dat"));
    const std::vector<std::string> old_lines = file_lines(folder.file("jyoho.dat"));
    QLineEdit* b = box(*w, name);
    QVERIFY(b != nullptr);
    const QString before = b->text();
    if (pasted) {
        QGuiApplication::clipboard()->setText(text);
        b->selectAll();
        b->paste();
    } else {
        b->setText(text);
    }
    // What the box holds after a paste is what the user sees: a pasted line break is taken as
    // the box takes it, but nothing is cut short.
    const QString shown = b->text();
    QVERIFY2(shown.size() >= text.size() - text.count(u'\n'),
             qPrintable(QStringLiteral("%1 of %2 characters").arg(shown.size()).arg(text.size())));

    message_box_answerer boxes({QMessageBox::Ok});
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const std::string fault = pasted ? "pasted into a box" : "typed into a box";
    if (!refusal.isEmpty()) {
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QVERIFY2(boxes.seen()[0].text.startsWith(QStringLiteral("データを保存できませんでした。")),
                 qPrintable(boxes.seen()[0].text));
        QVERIFY2(boxes.seen()[0].text.contains(refusal), qPrintable(boxes.seen()[0].text));
        QCOMPARE(file_bytes(folder.file("jyoho.dat")), old_texts);  // the old file whole
        QCOMPARE(b->text(), shown);                                 // and the text still in its box
        record_outcome(fault, QTest::currentDataTag(), "refused");
        return;
    }
    QVERIFY2(boxes.seen().empty(),
             qPrintable(boxes.seen().empty() ? QString() : boxes.seen()[0].text));
    // Only this box's line changed: no value moved.
    const std::vector<std::string> lines = file_lines(folder.file("jyoho.dat"));
    QCOMPARE(lines.size(), std::size_t(90));
    QCOMPARE(old_lines.size(), lines.size());
    int changed = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) changed += lines[i] != old_lines[i];
    QCOMPARE(changed, 1);
    w.reset();
    w = start(folder);
    QCOMPARE(box(*w, name)->text(), shown);
    QVERIFY(boxes.seen().empty());
    record_outcome(fault, QTest::currentDataTag(), "held");
}

void BadInputTest::an_amount_the_calculation_cannot_take_is_refused_and_kept_data() {
    QTest::addColumn<QString>("amount");
    QTest::newRow("1E39") << "1E39";
    QTest::newRow("-1E39") << "-1E39";
    QTest::newRow("40,000桁") << QString(40000, u'9');
}

void BadInputTest::an_amount_the_calculation_cannot_take_is_refused_and_kept() {
    QFETCH(QString, amount);
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    w->Text3[0]->setText(amount);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].text, QStringLiteral("金額が大きすぎるため計算できません。"));
    QCOMPARE(w->Text3[0]->text(), amount);  // nothing was changed
    QCOMPARE(w->Text4[0]->text(), QString());
    record_outcome("an amount beyond the calculation", QTest::currentDataTag(), "refused");
}

QTEST_MAIN(BadInputTest)
#include "bad_input_test.moc"
