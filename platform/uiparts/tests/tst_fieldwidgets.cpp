/*
 * Tests three small widgets: the star label by rendering it into an image and scanning the pixels,
 * the search edit and the spin box by moving focus or sending keys while a QSignalSpy counts
 * signals. Qt Test runs the label test once for each row of the function with the same name ending
 * in _data.
 */
#include <uiparts/customsearchedit.h>
#include <uiparts/ispinbox.h>
#include <uiparts/startlabel.h>

#include <QtTest>

using namespace UI_PARTS;

class TestFieldWidgets : public QObject
{
    Q_OBJECT

private slots:
    void startLabelLeavesRoomForItsStar_data();
    void startLabelLeavesRoomForItsStar();
    void searchEditSignalsLostFocus();
    void spinBoxReportsTypedValueOnReturn();
};

void TestFieldWidgets::startLabelLeavesRoomForItsStar_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("extraWidth");
    // With no extra width the size hint alone must have room for the star; the 40 spare pixels in
    // the other rows let the alignment decide where the text falls.
    QTest::newRow("left, at its size hint") << int(Qt::AlignLeft | Qt::AlignVCenter) << 0;
    QTest::newRow("left, wider") << int(Qt::AlignLeft | Qt::AlignVCenter) << 40;
    QTest::newRow("right, wider") << int(Qt::AlignRight | Qt::AlignVCenter) << 40;
    QTest::newRow("centred, wider") << int(Qt::AlignCenter) << 40;
}

void TestFieldWidgets::startLabelLeavesRoomForItsStar()
{
    QFETCH(int, alignment);
    QFETCH(int, extraWidth);
    QLabel plain(QStringLiteral("Preset Name:"));
    StartLabel label(QStringLiteral("Preset Name:"));
    QCOMPARE(label.text(), plain.text());
    QVERIFY(label.sizeHint().width() > plain.sizeHint().width());
    label.setAlignment(Qt::Alignment(alignment));
    label.resize(label.sizeHint() + QSize(extraWidth, 0));
    QImage image(label.size(), QImage::Format_ARGB32);
    // A transparent start lets the scan skip, by alpha, the pixels that nothing was painted on.
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren); // no background
    // The red star stands wholly left of the text.
    int starRight = -1;
    int textLeft = image.width();
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 60)
                continue;
            // The star colour has red 229 and green 72, and 229 is more than 2 * 72 + 8 = 152. A
            // grey of 100 fails, as 100 is less than 208, and goes on to the text check.
            if (c.red() > 2 * c.green() + 8) // the red star, its edges included
                starRight = qMax(starRight, x);
            else if (qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12) // grey text
                textLeft = qMin(textLeft, x);
        }
    }
    // Still -1 if the scan met no red pixel.
    QVERIFY(starRight >= 0);
    QVERIFY2(
        starRight < textLeft,
        qPrintable(QStringLiteral("star up to %1, text from %2").arg(starRight).arg(textLeft)));
}

void TestFieldWidgets::searchEditSignalsLostFocus()
{
    QWidget window;
    auto *edit = new CustomSearchEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QSignalSpy spy(edit, &CustomSearchEdit::sigLostFocus);
    edit->setFocus();
    // The edit must really hold the focus first, or there would be none to lose.
    QTRY_VERIFY(edit->hasFocus());
    other->setFocus();
    QTRY_COMPARE(spy.count(), 1);
}

void TestFieldWidgets::spinBoxReportsTypedValueOnReturn()
{
    ISpinBox spin;
    spin.setRange(1, 65534);
    spin.setValue(50);
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    QApplication::setActiveWindow(&spin);
    spin.setFocus();
    QSignalSpy spy(&spin, QOverload<int>::of(&QSpinBox::valueChanged));
    spin.selectAll();
    QTest::keyClicks(&spin, QStringLiteral("120"));
    // The digits replace the selected 50 without a signal. With keyboard tracking on, 1, 12 and
    // 120 would each be reported; here Return reports 120 once.
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(&spin, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spin.value(), 120);
}

QTEST_MAIN(TestFieldWidgets)
#include "tst_fieldwidgets.moc"
