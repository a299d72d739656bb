/*
 * Exercises PelkomessageBox in two ways. With a ModalResponder in scope, the static calls return
 * queued answers and leave a record of what was asked. The other tests build a box directly from a
 * button code, show it without blocking and read its button names, or press a button or Escape and
 * compare the resulting answer with the expected flag.
 */
#include <cfgparser/pelkomessagebox.h>
#include <uiparts/modalresponder.h>

#include <QtTest>

#include <QLabel>
#include <QPushButton>

using PARSERCFG::PelkomessageBox;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

// Qt Test runs the private slots as tests. A slot ending in _data is not a test of its own but
// supplies the rows for the slot it is named after.
class TestPelkomessageBox : public QObject
{
    Q_OBJECT

private slots:
    void responderRecordsAndAnswers();
    void cancelFlagAppliesToTheNextBoxOnly();
    void showsTheButtonsOfItsCode_data();
    void showsTheButtonsOfItsCode();
    void returnsTheFlagOfTheButtonPressed_data();
    void returnsTheFlagOfTheButtonPressed();
    void escapeAnswersAsTheDecliningButton_data();
    void escapeAnswersAsTheDecliningButton();
    void escapeWaitsForAChoiceWithoutADecliningButton();
};

void TestPelkomessageBox::responderRecordsAndAnswers()
{
    ModalResponder responder;
    // Answers are handed out in call order and need not match the buttons on offer: the second box
    // has code 1 yet returns 2, and the third has code 192 yet returns 256.
    responder.pushAnswers({1, 2, 256});
    QWidget page;
    QCOMPARE(PelkomessageBox::warning(&page, QStringLiteral("Quit Info"),
                                      QStringLiteral("Are you sure to exit pelkoclient?"), 3),
             1);
    QCOMPARE(PelkomessageBox::error(nullptr, QStringLiteral("Error"),
                                    QStringLiteral("Get data fail."), 1),
             2);
    QCOMPARE(PelkomessageBox::infomation(&page, QStringLiteral("Save View"),
                                         QStringLiteral("Save?"), 192),
             256);

    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes.at(0).icon, QStringLiteral("warning"));
    QCOMPARE(boxes.at(0).title, QStringLiteral("Quit Info"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("Are you sure to exit pelkoclient?"));
    QCOMPARE(boxes.at(0).buttons, 3);
    QCOMPARE(boxes.at(0).parent.data(), &page);
    QCOMPARE(boxes.at(1).icon, QStringLiteral("error"));
    QVERIFY(boxes.at(1).parent.isNull());
    // The recorded icon is spelled "information" although the method is spelled infomation.
    QCOMPARE(boxes.at(2).icon, QStringLiteral("information"));
    QCOMPARE(boxes.at(2).buttons, 192);
}

// The flag is set by a static call before any box exists, so it has to be cleared once a box has
// taken it. The first box records it as set, the second as cleared.
void TestPelkomessageBox::cancelFlagAppliesToTheNextBoxOnly()
{
    ModalResponder responder;
    PelkomessageBox::setCancelFlag(true);
    PelkomessageBox::warning(nullptr, QStringLiteral("Languages"), QStringLiteral("restart"), 3);
    PelkomessageBox::warning(nullptr, QStringLiteral("Warn"), QStringLiteral("next"), 1);
    QVERIFY(responder.requests().at(0).cancelFlag);
    QVERIFY(!responder.requests().at(1).cancelFlag);
}

// A button code is a sum of flags: 3 is 1 + 2, 192 is 64 + 128, and 266 is 256 + 8 + 2 for
// Discard, Save and Cancel.
void TestPelkomessageBox::showsTheButtonsOfItsCode_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("1 ok") << 1 << QStringList({"_okBtn"});
    QTest::newRow("3 confirm and cancel") << 3 << QStringList({"_okBtn", "_cancelBtn"});
    QTest::newRow("192 yes and no") << 192 << QStringList({"_yesBtn", "_noBtn"});
    QTest::newRow("266 save, discard, cancel")
        << 266 << QStringList({"_saveBtn", "_discardBtn", "_cancelBtn"});
    // A code without a known flag still shows OK, so the box can be answered.
    QTest::newRow("0 still has a way out") << 0 << QStringList({"_okBtn"});
    // The code is 5; bit 4 adds no button and bit 1 adds OK.
    QTest::newRow("unknown bits ignored") << (0x4 | 0x1) << QStringList({"_okBtn"});
}

void TestPelkomessageBox::showsTheButtonsOfItsCode()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, shown);
    // The final false leaves out the close button, which is a QPushButton too and would turn up
    // among the names.
    PelkomessageBox box(PelkomessageBox::Warning, QStringLiteral("Warn"), QStringLiteral("text"),
                        short(buttons), false);
    QStringList names;
    for (QPushButton *button : box.findChildren<QPushButton *>())
        names << button->objectName();
    // List comparison includes the order, so a row fixes the sequence of the buttons as well as
    // which ones exist.
    QCOMPARE(names, shown);
    QCOMPARE(box.windowTitle(), QStringLiteral("Warn"));
    QVERIFY(box.findChild<QLabel *>(QStringLiteral("_textLabel"))->text() ==
            QStringLiteral("text"));
}

void TestPelkomessageBox::returnsTheFlagOfTheButtonPressed_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("pressed");
    QTest::newRow("ok") << 1 << int(PelkomessageBox::Ok);
    QTest::newRow("confirm") << 3 << int(PelkomessageBox::Ok);
    QTest::newRow("cancel") << 3 << int(PelkomessageBox::Cancel);
    QTest::newRow("no declines with 64") << 192 << int(PelkomessageBox::No);
    QTest::newRow("save is 8") << 266 << int(PelkomessageBox::Save);
    QTest::newRow("discard is 256") << 266 << int(PelkomessageBox::Discard);
}

// open() returns at once, unlike exec(), so the test itself can send the click. The box then
// finishes within that click, and the spy holds the result without any waiting.
void TestPelkomessageBox::returnsTheFlagOfTheButtonPressed()
{
    QFETCH(int, buttons);
    QFETCH(int, pressed);
    PelkomessageBox box(PelkomessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                        short(buttons), false);
    QSignalSpy finished(&box, &QDialog::finished);
    box.open();
    QTest::mouseClick(box.button(PelkomessageBox::StandardButton(pressed)), Qt::LeftButton);
    // Exactly one signal: a button wired to finish the box twice would fail here.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), pressed);
    QVERIFY(!box.isVisible());
}

// Escape gives Cancel if the code has it, otherwise No, otherwise the only button.
void TestPelkomessageBox::escapeAnswersAsTheDecliningButton_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("cancelFlag");
    QTest::addColumn<int>("answer");
    QTest::newRow("1 the only button") << 1 << false << int(PelkomessageBox::Ok);
    QTest::newRow("0 shows OK, its answer") << 0 << false << int(PelkomessageBox::Ok);
    QTest::newRow("3 cancel") << 3 << false << int(PelkomessageBox::Cancel);
    QTest::newRow("192 no declines") << 192 << false << int(PelkomessageBox::No);
    QTest::newRow("266 cancel") << 266 << false << int(PelkomessageBox::Cancel);
    QTest::newRow("3 with the cancel flag") << 3 << true << int(PelkomessageBox::Cancel);
    // The flag alone changes the answer: code 1 gives Ok on Escape without it and Cancel with it,
    // although the code has no cancel button.
    QTest::newRow("1 with the cancel flag") << 1 << true << int(PelkomessageBox::Cancel);
}

void TestPelkomessageBox::escapeAnswersAsTheDecliningButton()
{
    QFETCH(int, buttons);
    QFETCH(bool, cancelFlag);
    QFETCH(int, answer);
    // The answer must not depend on the icon. Each pass needs a new box because the previous one
    // is already finished.
    for (const PelkomessageBox::Icon icon :
         {PelkomessageBox::Warning, PelkomessageBox::Error, PelkomessageBox::Information}) {
        PelkomessageBox box(icon, QStringLiteral("Warn"), QStringLiteral("x"), short(buttons),
                            cancelFlag);
        QSignalSpy finished(&box, &QDialog::finished);
        box.open();
        // The close button exists exactly when the cancel flag is set.
        QCOMPARE(bool(box.findChild<QPushButton *>(QStringLiteral("_closeBtn"))), cancelFlag);
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), answer);
    }
}

void TestPelkomessageBox::escapeWaitsForAChoiceWithoutADecliningButton()
{
    // Yes and Save: neither declines, so the operator must press one.
    PelkomessageBox box(PelkomessageBox::Warning, QStringLiteral("Warn"), QStringLiteral("x"),
                        short(PelkomessageBox::Yes | PelkomessageBox::Save), false);
    box.open();
    QTest::keyClick(&box, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    // close() arrives as a close event, the route a window manager takes, and must be refused just
    // as Escape is.
    box.close();
    QVERIFY(box.isVisible());
}

// Supplies main() with the QApplication that widgets need. The .moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPelkomessageBox)
#include "tst_pelkomessagebox.moc"
