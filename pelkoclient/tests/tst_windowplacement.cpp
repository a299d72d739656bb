#include "windowplacement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>

namespace {

// A frameless dialog with a drop-down, as the client's dialogs are, and the
// place the display reports for it.
struct Fixture
{
    std::optional<QPoint> reported;
    QDialog dialog{nullptr, Qt::FramelessWindowHint};
    QComboBox *type = new QComboBox(&dialog);
    WindowPlacement placement{[this](QWindow *window) -> std::optional<QPoint> {
        if (window != dialog.windowHandle())
            return std::nullopt;
        return reported;
    }};

    Fixture()
    {
        type->addItems({QStringLiteral("TX5600-12HD"), QStringLiteral("TX5600-4HD")});
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(type);
        dialog.resize(200, 120);
        // Where the program believes the dialog is: the window manager's
        // unplaced frame corner.
        dialog.move(0, 0);
        qApp->installEventFilter(&placement);
    }
    ~Fixture() { qApp->removeEventFilter(&placement); }

    void show()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
};

} // namespace

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void givesTheWindowThePlaceTheDisplayReports_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QPoint>("reported");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("placed elsewhere than believed")
            << true << QPoint(300, 200) << QPoint(300, 200);
        QTest::newRow("display cannot tell: left as it is")
            << false << QPoint(300, 200) << QPoint(0, 0);
    }
    void givesTheWindowThePlaceTheDisplayReports()
    {
        QFETCH(bool, known);
        QFETCH(QPoint, reported);
        QFETCH(QPoint, expected);
        Fixture f;
        if (known)
            f.reported = reported;
        f.show();
        QTRY_COMPARE(f.dialog.mapToGlobal(QPoint(0, 0)), expected);
        QCOMPARE(f.dialog.windowHandle()->position(), expected);
    }

    void placesTheWindowAgainOnEveryShow()
    {
        Fixture f;
        f.reported = QPoint(300, 200);
        f.show();
        QTRY_COMPARE(f.dialog.mapToGlobal(QPoint(0, 0)), QPoint(300, 200));
        f.dialog.hide();
        f.reported = QPoint(120, 340);
        f.show();
        QTRY_COMPARE(f.dialog.mapToGlobal(QPoint(0, 0)), QPoint(120, 340));
    }

    void dropDownOpensAtItsDialog()
    {
        Fixture f;
        f.reported = QPoint(300, 200);
        f.show();
        f.type->showPopup();
        QWidget *popup = f.type->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        const QRect field(QPoint(300, 200) + f.type->pos(), f.type->size());
        QVERIFY2(popup->geometry().intersects(field),
                 qPrintable(QStringLiteral("drop-down at %1,%2, its field at %3,%4")
                                .arg(popup->x())
                                .arg(popup->y())
                                .arg(field.x())
                                .arg(field.y())));
        f.type->hidePopup();
    }
};

QTEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
