/*
 * Checks the table that gives tool views their flag, names and icon file, and the singleton that
 * holds the main window. SampleView answers through the IToolView interface from a row it finds by
 * class name, so the tests reach the table and its helper functions the way a view does. One
 * data-driven test compares the table row by row. The others cover flags the table lacks,
 * translation of the names, a newly built view and the lifetime of the held window pointer.
 */
#include <modulehost/itoolview.h>
#include <modulehost/modulehostmngr.h>

#include <cfgparser/systemconfig.h>

#include <QtTest>

using namespace MODULEHost;

namespace {

// A view as the concrete views are written: the four answers from its row.
class SampleView : public IToolView
{
public:
    // Dereferences the lookup result at once, so the class name must be in the table; the
    // data-driven test checks that first.
    explicit SampleView(const char *className) : info(*toolViewInfo(className)) {}
    QString displayName() const override { return toolViewDisplayName(info); }
    QString descriptionName() const override { return toolViewDescriptionName(info); }
    QString icon() const override { return toolViewIconPath(info.iconFile); }
    TABFLAG tabFlag() const override { return info.flag; }
    void initAttribute() override { ++built; }

    // Refers to the row instead of copying it, so the row must outlive the view.
    const ToolViewInfo &info;
    int built = 0;
};

} // namespace

class tst_IToolView : public QObject
{
    Q_OBJECT

private slots:
    void everyViewReportsFlagNamesAndIcon_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("iconFile");
        auto row = [](const char *name, int flag, const char *display, const char *description,
                      const char *icon) {
            QTest::newRow(name) << QByteArray(name) << flag << QString(display)
                                << QString(description) << QString(icon);
        };
        row("MODULEHost::ControlPanel", 0, "Control Panel", "Control Panel",
            "icon_tab_control_panel.png");
        row("MODULEHost::VideoView", 1, "Main View", "Main View", "icon_tab_video_view.png");
        row("MODULEHost::PlayBackCheck", 2, "V-Playback", "Video Playback",
            "icon_tab_video_palyback.png");
        row("MODULEHost::ElectroicMapPreview", 3, "E-Map Preview", "Electronic Map Preview",
            "icon_tab_electroic_map.png");
        // The flag is no unique key: 3 belongs to this view and to ElectroicMapPreview, which
        // share an icon and differ in their names.
        row("MODULEHost::ElectroicMap", 3, "E-Map", "Electroic Map", "icon_tab_electroic_map.png");
        row("MODULEHost::DigitalMatrixConfig", 5, "Digital Matrix", "Digital Matrix",
            "icon_tab_digital_rect.png");
        row("MODULEHost::AlarmEventCheck", 6, "Alarm Check", "Alarm Check",
            "icon_tab_account_mngr.png");
        row("MODULEHost::PointConfig", 7, "Point Settings",
            "Device Management and Group Management", "icon_tab_point_config.png");
        row("MODULEHost::AccountMngr", 8, "User Management", "User Management",
            "icon_tab_account_mngr.png");
        row("MODULEHost::StorageConfig", 9, "Storage Config", "Storage Config",
            "icon_tab_storage_config.png");
        row("MODULEHost::AreaAlarmConfig", 10, "Alarm Config", "Alarm Config",
            "icon_tab_alarm_config.png");
        row("MODULEHost::ElectroicMapSet", 12, "E-Map Set", "Electronic Map Set",
            "icon_tab_electroic_map.png");
    }

    void everyViewReportsFlagNamesAndIcon()
    {
        QFETCH(QByteArray, className);
        QFETCH(int, flag);
        QFETCH(QString, display);
        QFETCH(QString, description);
        QFETCH(QString, iconFile);
        QVERIFY(toolViewInfo(className.constData()));
        SampleView view(className.constData());
        QCOMPARE(int(view.tabFlag()), flag);
        QCOMPARE(view.displayName(), display);
        QCOMPARE(view.descriptionName(), description);
        const QString style = PARSERCFG::SystemConfig::instance()->stylePath();
        // The path is put together by plain concatenation, so without the closing slash the folder
        // name would run into "images/".
        QVERIFY(style.endsWith('/'));
        QCOMPARE(view.icon(), style + "images/" + iconFile);
    }

    void tableHasNoViewForFourAndEleven()
    {
        int count = 0;
        const ToolViewInfo *infos = toolViewInfos(&count);
        QCOMPARE(count, 12);
        // The flags 0 to 12 without 4 and 11 are 11 values; 3 occurs twice, which makes the 12
        // rows.
        for (int i = 0; i < count; ++i)
            QVERIFY(infos[i].flag != 4 && infos[i].flag != 11);
        QVERIFY(!toolViewInfo("MODULEHost::PelkoptzBox"));
        QVERIFY(!toolViewInfo(nullptr));
    }

    void textsAreTranslatedInThePlainObjectContext()
    {
        class Translator : public QTranslator
        {
        public:
            QString translate(const char *context, const char *source, const char *,
                              int) const override
            {
                // Answers for one text in one context. A null string means no translation, so a
                // lookup in another context would show the source text and fail the test.
                return QByteArray(context) == "QObject" && QByteArray(source) == "Main View"
                           ? QStringLiteral("主视图")
                           : QString();
            }
            bool isEmpty() const override { return false; }
        } translator;
        QCoreApplication::installTranslator(&translator);
        SampleView view("MODULEHost::VideoView");
        QCOMPARE(view.displayName(), QStringLiteral("主视图"));
        QCoreApplication::removeTranslator(&translator);
        // The same view object changes its answer, so the name must be looked up at each call and
        // not kept from construction.
        QCOMPARE(view.displayName(), QStringLiteral("Main View"));
    }

    void constructorLeavesContentToTheView()
    {
        SampleView view("MODULEHost::VideoView");
        QCOMPARE(view.built, 0);
        QVERIFY(!view.parent());
        QCOMPARE(view.windowFlags() & Qt::WindowType_Mask, Qt::Window);
    }

    void holderKeepsTheMainWindowUntilReleased()
    {
        ModuleHostMngr::release();
        QCOMPARE(ModuleHostMngr::instance()->mainWindow(), nullptr);
        QCOMPARE(ModuleHostMngr::instance(), ModuleHostMngr::instance());
        QWidget window;
        ModuleHostMngr::instance()->setMainWindow(&window);
        QCOMPARE(ModuleHostMngr::instance()->mainWindow(), &window);
        ModuleHostMngr::release();
        // The second release finds no holder left and must do no harm; the next instance() starts
        // without a window.
        ModuleHostMngr::release();
        QCOMPARE(ModuleHostMngr::instance()->mainWindow(), nullptr);
        {
            QWidget gone;
            // The window is destroyed at the end of this block without the holder being told. The
            // holder must then answer null, not a dangling pointer.
            ModuleHostMngr::instance()->setMainWindow(&gone);
        }
        QCOMPARE(ModuleHostMngr::instance()->mainWindow(), nullptr);
        ModuleHostMngr::release();
    }
};

QTEST_MAIN(tst_IToolView)
#include "tst_itoolview.moc"
