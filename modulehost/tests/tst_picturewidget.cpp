/*
 * Checks a widget that fills itself with one of three pictures, chosen by its width, from a set
 * chosen by its parent's object name and the interface language. The parent is therefore named,
 * and the language set, before the widget is built. The choice is read back through the accessors,
 * while painting is tested by rendering onto a magenta image and looking for pixels that changed.
 */
#include <modulehost/picturewidget.h>

#include <toolmanager/pelkotoolmanager.h>

#include <QtTest>

class tst_PictureWidget : public QObject
{
    Q_OBJECT

private slots:
    void choosesPictureByWidth_data()
    {
        // The rows sit on both sides of each limit: up to 1299 is small, 1300 to 1500 is medium
        // with both ends included, and from 1501 on it is large.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("size");
        QTest::newRow("1299") << 1299 << "small";
        QTest::newRow("1300") << 1300 << "medium";
        QTest::newRow("1500") << 1500 << "medium";
        QTest::newRow("1501") << 1501 << "large";
        QTest::newRow("800") << 800 << "small";
        QTest::newRow("1920") << 1920 << "large";
    }

    void choosesPictureByWidth()
    {
        QFETCH(int, width);
        QFETCH(QString, size);
        QWidget parent;
        parent.setObjectName("MODULEHost__AccountMngr");
        PictureWidget picture(&parent);
        picture.resize(width, 600);
        // All three pictures must have loaded, so that the pointer comparison below chooses
        // between real pictures.
        QVERIFY(!picture.smallPicture()->isNull());
        QVERIFY(!picture.mediumPicture()->isNull());
        QVERIFY(!picture.largePicture()->isNull());
        const QPixmap *expected = size == "small"    ? picture.smallPicture()
                                  : size == "medium" ? picture.mediumPicture()
                                                     : picture.largePicture();
        // Resize events reach a hidden widget when it is shown or sent explicitly.
        QResizeEvent event(QSize(width, 600), QSize());
        // The widget is never shown, so the event is sent by hand; without it the choice would not
        // follow the new width.
        QCoreApplication::sendEvent(&picture, &event);
        QCOMPARE(picture.currentPicture(), expected);
    }

    void picturesFollowParentNameAndLanguage_data()
    {
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("baseName");
        QTest::newRow("english") << "MODULEHost__DigitalMatrix"
                                 << "en_us"
                                 << "://images/MODULEHost__DigitalMatrix_en";
        // The language code is matched exactly: zh_cn gives the _cn pictures, while zh_CN in the
        // next row falls back to _en like every code the widget does not know.
        QTest::newRow("chinese") << "MODULEHost__StorageConfig"
                                 << "zh_cn"
                                 << "://images/MODULEHost__StorageConfig_cn";
        QTest::newRow("other language") << "MODULEHost__StorageConfig"
                                        << "zh_CN"
                                        << "://images/MODULEHost__StorageConfig_en";
        QTest::newRow("alarm config shows the map") << "MODULEHost__AlarmConfig"
                                                    << "zh_cn"
                                                    << "://images/MODULEHost__ElectroicMap_cn";
    }

    void picturesFollowParentNameAndLanguage()
    {
        QFETCH(QString, parentName);
        QFETCH(QString, language);
        QFETCH(QString, baseName);
        PelkoToolExt::PelkoToolManager manager;
        manager.setUiLanguages(language);
        QWidget parent;
        parent.setObjectName(parentName);
        PictureWidget picture(&parent);
        QCOMPARE(picture.pictureBaseName(), baseName);
        QVERIFY(!picture.largePicture()->isNull());
    }

    void paintsTheWholeWidgetScaled()
    {
        QWidget parent;
        parent.setObjectName("MODULEHost__ElectroicMap");
        PictureWidget picture(&parent);
        picture.resize(200, 100);
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        // Empty render flags leave out the window background. The magenta then survives wherever
        // the widget itself paints nothing.
        picture.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(image.pixelColor(0, 50), QColor(Qt::magenta)); // left column stays free
        QVERIFY(image.pixelColor(100, 50) != QColor(Qt::magenta));
        // One pixel in the bottom row near the right edge shows that the picture is stretched over
        // the widget and not drawn at its own size in a corner.
        QVERIFY(image.pixelColor(198, 99) != QColor(Qt::magenta));
    }

    void missingPictureDrawsNothing()
    {
        QWidget parent;
        parent.setObjectName("MODULEHost__NoSuchView");
        PictureWidget picture(&parent);
        // With no picture for the parent's name the pointer is still valid and leads to a null
        // pixmap, so callers test isNull() and not the pointer.
        QVERIFY(picture.currentPicture()->isNull());
        picture.resize(200, 100);
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        picture.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        // The centre is still magenta, the same pixel that the painting test above expects to
        // change.
        QCOMPARE(image.pixelColor(100, 50), QColor(Qt::magenta));
    }
};

QTEST_MAIN(tst_PictureWidget)
#include "tst_picturewidget.moc"
