/*
 * Checks a hint widget from outside, by the pixels it paints and the state of its one button. The
 * data rows give a widget width with the picture and button width that belong to it; the test
 * resizes a shown widget, then compares its painting with an image drawn here from the same
 * picture. The other tests cover a type that paints nothing, a button hidden across resizes, and
 * the click signal.
 */
#include <Pelko_commonUseLib/picturehintwidget.h>

#include <QtTest>

#include <QPainter>
#include <QPushButton>

using COMMONUSELIB::PictureHintWidget;

namespace {

QPushButton *addButton(PictureHintWidget *widget)
{
    // Found by object name, so the widget must keep this name on its button.
    return widget->findChild<QPushButton *>(QStringLiteral("addServerBt"));
}

// What the widget paints with the named picture at its size.
QImage expectedPaint(const QString &picture, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // One column stays transparent at each side and the picture is stretched one row past the
    // bottom, where it is clipped: 1280x700 gives a 1278x701 target starting at x = 1.
    painter.drawPixmap(QRect(1, 0, size.width() - 2, size.height() + 1), QPixmap(picture));
    return image;
}

// The widget's own painting, without its background and its button.
QImage painted(PictureHintWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without the fill the comparisons would depend on
    // leftovers.
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

class TestPictureHintWidget : public QObject
{
    Q_OBJECT

private slots:
    void picksPictureByWidth_data();
    void picksPictureByWidth();
    void typeWithoutPicturesPaintsNothing();
    void hiddenButtonStaysHidden();
    void reportsTheButtonsClick();
};

void TestPictureHintWidget::picksPictureByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("buttonWidth");
    // The pairs 1299/1300 and 1500/1501 pin both edges: medium covers 1300 to 1500 inclusive.
    QTest::newRow("1280: small") << 1280 << ":/pictureHint/AlarmConfig_en_1024768" << 209;
    QTest::newRow("1299: small") << 1299 << ":/pictureHint/AlarmConfig_en_1024768" << 209;
    QTest::newRow("1300: medium") << 1300 << ":/pictureHint/AlarmConfig_en_1440900" << 309;
    QTest::newRow("1440: medium") << 1440 << ":/pictureHint/AlarmConfig_en_1440900" << 309;
    QTest::newRow("1500: medium") << 1500 << ":/pictureHint/AlarmConfig_en_1440900" << 309;
    QTest::newRow("1501: large") << 1501 << ":/pictureHint/AlarmConfig_en_16801050" << 409;
    QTest::newRow("1600: large") << 1600 << ":/pictureHint/AlarmConfig_en_16801050" << 409;
}

void TestPictureHintWidget::picksPictureByWidth()
{
    QFETCH(int, width);
    QFETCH(QString, picture);
    QFETCH(int, buttonWidth);
    // A picture that fails to load would make the expected image blank, and a widget painting
    // nothing would then match it.
    QVERIFY(!QPixmap(picture).isNull());
    PictureHintWidget widget(PictureHintWidget::AlarmConfig, PictureHintWidget::English);
    widget.resize(width, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_COMPARE(addButton(&widget)->width(), buttonWidth);
    // The button keeps 50 px to the right edge and grows leftwards.
    QCOMPARE(addButton(&widget)->geometry().right() + 1, width - 50);
    // QRect::bottom() is top + height - 1, hence the + 1: the button ends at 680 of 700.
    QCOMPARE(addButton(&widget)->geometry().bottom() + 1, 700 - 20);
    QCOMPARE(painted(&widget), expectedPaint(picture, widget.size()));
}

void TestPictureHintWidget::typeWithoutPicturesPaintsNothing()
{
    PictureHintWidget widget(PictureHintWidget::AccountMngr, PictureHintWidget::Chinese);
    widget.resize(1280, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(addButton(&widget)->isVisible());
    QImage blank(widget.size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    QCOMPARE(painted(&widget), blank);
}

void TestPictureHintWidget::hiddenButtonStaysHidden()
{
    PictureHintWidget widget(PictureHintWidget::StorageConfig, PictureHintWidget::Chinese);
    widget.show();
    widget.hideAddButton();
    // Passes through all three picture sizes, then shrinks again, since each change could show the
    // button anew.
    for (int width : {1280, 1440, 1600, 1000}) {
        widget.resize(width, 700);
        QCoreApplication::processEvents();
        QVERIFY(addButton(&widget)->isHidden());
    }
}

void TestPictureHintWidget::reportsTheButtonsClick()
{
    PictureHintWidget widget(PictureHintWidget::MatrixConfig, PictureHintWidget::English);
    QSignalSpy clicked(&widget, &PictureHintWidget::addServerBtClicked);
    // A missing property reads as false, so this fails on that too.
    QVERIFY(addButton(&widget)->property("pelko_addServerBt").toBool());
    QTest::mouseClick(addButton(&widget), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestPictureHintWidget)
#include "tst_picturehintwidget.moc"
