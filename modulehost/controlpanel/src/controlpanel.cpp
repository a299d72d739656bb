/*
 * Builds a launcher page of ten large buttons under two headings and relays their clicks as one
 * signal. The constructor first has the form create and lay out the widgets, then gives each
 * button its texts, its flag and a connection, so a click leaves the panel as sigShowOneTab with
 * that button's flag. The login state is read during construction and decides whether the two
 * alarm buttons are hidden. The widgets are children of the panel; the form only holds pointers to
 * them.
 */
#include <modulehost/controlpanel.h>

#include <modulehost/panelbutton.h>

#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

namespace MODULEHost {

// The pointers have no initial values and are set by setupUi(), so nothing may read them earlier.
struct ControlPanel::Form
{
    QLabel *ocLabel;
    QLabel *cmLabel;
    PanelButton *videoView;
    PanelButton *videoPlayback;
    PanelButton *digitalRect;
    PanelButton *emapPreview;
    PanelButton *eventView;
    PanelButton *pointConfig;
    PanelButton *accountMngr;
    PanelButton *serverSetup;
    PanelButton *alarmConfig;
    PanelButton *emapSet;

    QList<PanelButton *> tiles() const
    {
        return {videoView,   videoPlayback, digitalRect, emapPreview, eventView,
                pointConfig, accountMngr,   serverSetup, alarmConfig, emapSet};
    }

    void setupUi(QWidget *panel)
    {
        panel->setObjectName(QStringLiteral("MODULEHost__ControlPanel"));
        panel->setWindowTitle(QStringLiteral("Form"));
        panel->resize(987, 768);
        // Wide enough for the content: 17 + 946 + 20 takes 983 of the 986 pixels.
        panel->setMinimumSize(986, 768);

        auto *outer = new QHBoxLayout(panel);
        outer->setObjectName(QStringLiteral("horizontalLayout_4"));
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addSpacing(17);
        auto *column = new QVBoxLayout;
        column->setObjectName(QStringLiteral("verticalLayout"));
        column->setSpacing(0);
        outer->addLayout(column);
        outer->addSpacing(20);

        // The text arrives as a variable, so each caller wraps its literal in QT_TRANSLATE_NOOP
        // for lupdate to find. The leading spaces are part of the lookup key: changing them loses
        // the translation.
        const auto title = [panel](const char *name, const char *text) {
            auto *label = new QLabel(panel);
            label->setObjectName(QLatin1String(name));
            // Translated in the form's own context.
            label->setText(QCoreApplication::translate("MODULEHost::ControlPanel", text));
            label->setFixedSize(946, 35);
            label->setProperty("tabChildTitleLabel", true);
            label->setStyleSheet(QString());
            return label;
        };
        const auto tile = [panel](const char *name) {
            auto *b = new PanelButton(panel);
            b->setObjectName(QLatin1String(name));
            // Four tiles and three gaps of 8 take 4 * 230 + 24 = 944 pixels, just inside the 946
            // of a heading.
            b->setFixedSize(230, 120);
            return b;
        };
        // Returns the layout so that the caller can append spacers and a stretch after the tiles;
        // the stretch takes the spare width and keeps the tiles to the left.
        const auto row = [column](const char *name, const QList<QWidget *> &widgets) {
            auto *r = new QHBoxLayout;
            r->setObjectName(QLatin1String(name));
            r->setSpacing(8);
            for (QWidget *w : widgets)
                r->addWidget(w);
            column->addLayout(r);
            return r;
        };

        column->addSpacing(11);
        ocLabel = title("_ocLabel",
                        QT_TRANSLATE_NOOP("MODULEHost::ControlPanel", "   Operation and Control"));
        column->addWidget(ocLabel);
        column->addSpacing(11);
        videoView = tile("_videoView");
        videoPlayback = tile("_videoPlayback");
        digitalRect = tile("_digitalRect");
        emapPreview = tile("_emapPreview");
        row("horizontalLayout", {videoView, videoPlayback, digitalRect, emapPreview})->addStretch();
        column->addSpacing(8);
        eventView = tile("_eventView");
        QHBoxLayout *second = row("horizontalLayout_2", {eventView});
        // Keeps the row's height when its tile is hidden.
        second->addSpacerItem(new QSpacerItem(0, 100, QSizePolicy::Minimum, QSizePolicy::Fixed));
        second->addStretch();
        column->addSpacing(11);
        cmLabel = title("_cmLabel", QT_TRANSLATE_NOOP("MODULEHost::ControlPanel",
                                                      "   Configuration and Management"));
        column->addWidget(cmLabel);
        column->addSpacing(11);
        pointConfig = tile("_pointConfig");
        accountMngr = tile("_accountMngr");
        serverSetup = tile("_serverSetup");
        alarmConfig = tile("_alarmConfig");
        QHBoxLayout *third =
            row("horizontalLayout_3", {pointConfig, accountMngr, serverSetup, alarmConfig});
        third->addSpacerItem(new QSpacerItem(0, 100, QSizePolicy::Minimum, QSizePolicy::Fixed));
        third->addStretch();
        column->addSpacing(8);
        emapSet = tile("_emapSet");
        QHBoxLayout *fourth = row("horizontalLayout_6", {emapSet});
        fourth->addSpacing(8);
        fourth->addSpacerItem(new QSpacerItem(0, 100, QSizePolicy::Minimum, QSizePolicy::Fixed));
        fourth->addStretch();
        // Takes the height left over, so the rows stay packed at the top: with every tile shown
        // they need 610 of the minimum 768 pixels.
        column->addStretch();
    }
};

ControlPanel::ControlPanel(QWidget *parent) : IToolView(parent), m_ui(new Form)
{
    // Has to come first, as initAttribute() dereferences the tiles.
    m_ui->setupUi(this);
    initAttribute();
    qDebug() << "ControlPanel";
}

ControlPanel::~ControlPanel()
{
    // Frees the struct alone. The labels and tiles are the panel's children, and QWidget's
    // destructor deletes them afterwards.
    delete m_ui;
}

QString ControlPanel::displayName() const
{
    return m_displayName;
}

QString ControlPanel::descriptionName() const
{
    return m_description;
}

QString ControlPanel::icon() const
{
    // Joined without a separator, so stylePath() has to end with one.
    return PARSERCFG::SystemConfig::instance()->stylePath() +
           QStringLiteral("images/icon_tab_control_panel.png");
}

TABFLAG ControlPanel::tabFlag() const
{
    // No tile carries 0; their flags start at 1.
    return TABFLAG(0);
}

// The texts are translated here and stored, so a translator has to be installed before the panel
// is constructed.
void ControlPanel::initAttribute()
{
    m_displayName = QObject::tr("Control Panel");
    m_description = QObject::tr("Control Panel");

    struct Tile
    {
        PanelButton *button;
        const char *title;
        int flag;
        const char *description;
    };
    // The table follows the order on screen, so the flags are out of sequence: Digital Matrix has
    // 5 and the map preview after it 3. The texts are still source literals; the loops below look
    // them up in QObject's context, the one the macros name.
    const Tile tiles[] = {
        {m_ui->videoView, QT_TRANSLATE_NOOP("QObject", "Main View"), 1,
         QT_TRANSLATE_NOOP(
             "QObject",
             "Viewing live video,controlling PTZ functionality and setting image parameters.")},
        {m_ui->videoPlayback, QT_TRANSLATE_NOOP("QObject", "Video Playback"), 2,
         QT_TRANSLATE_NOOP(
             "QObject",
             "Searching the record files and play back,including Server,Device and Local video")},
        {m_ui->digitalRect, QT_TRANSLATE_NOOP("QObject", "Digital Matrix"), 5,
         QT_TRANSLATE_NOOP("QObject", "Config Screen Matrix,group show etc...")},
        {m_ui->emapPreview, QT_TRANSLATE_NOOP("QObject", "Electronic Map Preview"), 3,
         QT_TRANSLATE_NOOP("QObject", "electronic map preview,alarm and map correlation")},
        {m_ui->eventView, QT_TRANSLATE_NOOP("QObject", "Alarm Check"), 6,
         QT_TRANSLATE_NOOP("QObject", "Latest alarm check,history alarm search etc...")},
        {m_ui->pointConfig, QT_TRANSLATE_NOOP("QObject", "Point Settings"), 7,
         QT_TRANSLATE_NOOP("QObject", "Config the device")},
        {m_ui->accountMngr, QT_TRANSLATE_NOOP("QObject", "Account Settings"), 8,
         QT_TRANSLATE_NOOP("QObject", "Adding,deleting users and assigning the permissions.")},
        {m_ui->serverSetup, QT_TRANSLATE_NOOP("QObject", "Storage Config"), 9,
         QT_TRANSLATE_NOOP("QObject", "Configuration of Storage,store the information to servers")},
        {m_ui->alarmConfig, QT_TRANSLATE_NOOP("QObject", "Alarm Config"), 10,
         QT_TRANSLATE_NOOP(
             "QObject",
             "Configuration of alarm,abnormal parameters and linkage actions of the servers.")},
        {m_ui->emapSet, QT_TRANSLATE_NOOP("QObject", "Electronic Map Set"), 12,
         QT_TRANSLATE_NOOP("QObject", "electronic map set, area and channel location")},
    };
    for (const Tile &t : tiles)
        t.button->setTitle(QObject::tr(t.title));
    for (const Tile &t : tiles)
        t.button->setTabFlag(TABFLAG(t.flag));
    for (const Tile &t : tiles)
        t.button->setDescription(QObject::tr(t.description));
    // Signal to signal: a tile emits on mouse release with the flag set above, and the panel
    // passes it on without a slot between.
    for (const Tile &t : tiles)
        connect(t.button, &PanelButton::sigShowOneTab, this, &ControlPanel::sigShowOneTab);

    // Alarms come from the alarm server, which a login to the local store lacks.
    if (!DATACore::UserManagerCore::instance()->isLoggedIn()) {
        // The tiles are hidden, not deleted, so the two getters below still return them.
        m_ui->eventView->hide();
        m_ui->alarmConfig->hide();
    }
}

// Hands out the tile itself, still owned by the panel: the pointer is good only while the panel
// lives, and deleting it would leave m_ui with a dangling one.
QWidget *ControlPanel::getAlarmConfigPtr() const
{
    return m_ui->alarmConfig;
}

QWidget *ControlPanel::getEventViewrPtr() const
{
    return m_ui->eventView;
}

void ControlPanel::paintEvent(QPaintEvent *)
{
    // A QWidget subclass gets no style sheet background by itself; drawing PE_Widget with the
    // widget's current state lets the style paint it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

} // namespace MODULEHost
