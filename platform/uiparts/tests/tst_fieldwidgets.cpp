#include <uiparts/customsearchedit.h>
#include <uiparts/ispinbox.h>
#include <uiparts/startlabel.h>

#include <QtTest>

using namespace UI_PARTS;

class TestFieldWidgets : public QObject
{
    Q_OBJECT

private slots:
    void startLabelLeavesRoomForItsStar();
    void searchEditSignalsLostFocus();
    void spinBoxReportsTypedValueOnReturn();
};

void TestFieldWidgets::startLabelLeavesRoomForItsStar()
{
    QLabel plain(QStringLiteral("Device Name:"));
    StartLabel label(QStringLiteral("Device Name:"));
    QCOMPARE(label.text(), plain.text());
    QVERIFY(label.sizeHint().width() > plain.sizeHint().width());
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label.resize(120, 25);
    QImage image(label.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    label.render(&image); // paints the star and the text without a crash
    bool red = false;
    for (int x = 0; x < image.width() && !red; ++x) {
        for (int y = 0; y < image.height() && !red; ++y) {
            const QColor c = image.pixelColor(x, y);
            red = c.alpha() > 0 && c.red() > 150 && c.green() < 120;
        }
    }
    QVERIFY(red);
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
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(&spin, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spin.value(), 120);
}

QTEST_MAIN(TestFieldWidgets)
#include "tst_fieldwidgets.moc"
