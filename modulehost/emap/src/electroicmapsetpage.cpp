#include <modulehost/electroicmapsetpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>
#include <modulehost/pointtree.h>
#include <modulehost/treenodeitem.h>

#include "waitscope_p.h"

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QList>
#include <QPushButton>
#include <QSet>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

using PARSERCFG::PelkomessageBox;

namespace MODULEHost {

namespace {

constexpr short OneButton = PelkomessageBox::Ok;
constexpr short ConfirmButtons = PelkomessageBox::Ok | PelkomessageBox::Cancel;

QPushButton *mapButton(QWidget *mapView, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, mapView);
    button->setObjectName(QLatin1String(name));
    // 84 x 26, wider where the style's padding leaves the text too little room.
    button->setMinimumSize(84, 26);
    button->setMaximumHeight(26);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The global style sheet styles the short buttons through this property.
    button->setProperty("shortButton", true);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

QSpacerItem *spacer(int width, int height, QSizePolicy::Policy horizontal,
                    QSizePolicy::Policy vertical)
{
    return new QSpacerItem(width, height, horizontal, vertical);
}

} // namespace

ElectroicMapSetPage::ElectroicMapSetPage(QWidget *parent) : QWidget(parent)
{
    buildForm();
    QMetaObject::connectSlotsByName(this);

    connect(mapTree->treeWidget(), &QTreeWidget::currentItemChanged, this,
            &ElectroicMapSetPage::slotMapTreeCurrentItemChanged);
    connect(pointTree->treeWidget(), &QTreeWidget::currentItemChanged, this,
            &ElectroicMapSetPage::slotPointTreeCurrentItemChanged);
    connect(mapView, &MapView::signalDropEvent, this, &ElectroicMapSetPage::slotDropEvent);
    connect(MapOper::instance(), &MapOper::signalAllChannelPointDeleted, this,
            &ElectroicMapSetPage::slotAllChannelPointDeleted);
    // The store read again after a failure (perhaps from the other tab's
    // tree): the buttons and the list follow.
    connect(MapOper::instance(), &MapOper::signalReadFailedChanged, this, [this](bool failed) {
        if (!failed)
            slotMapTreeCurrentItemChanged(mapTree->currentItem(), nullptr);
    });
    // Told once the drop, the mouse or the deletion is done with.
    connect(
        MapOper::instance(), &MapOper::signalChannelPointSaveFailed, this,
        [this] {
            PelkomessageBox::warning(this, tr("Map Set"), tr("Save map point fail!"), OneButton);
        },
        Qt::QueuedConnection);

    // Until the store is read, nothing can be changed.
    showButtonsFor(QString());
    slotMapTreeCurrentItemChanged(mapTree->currentItem(), nullptr);
}

ElectroicMapSetPage::~ElectroicMapSetPage() = default;

void ElectroicMapSetPage::buildForm()
{
    setObjectName(QStringLiteral("MODULEHost__ElectroicMapSetPage"));
    setWindowTitle(tr("Form"));
    resize(646, 601);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);

    auto *gridLayout_2 = new QGridLayout;
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    mapTree = new MapTree(this);
    mapTree->setObjectName(QStringLiteral("mapTree"));
    mapView = new MapView(this);
    mapView->setObjectName(QStringLiteral("mapView"));
    mapView->setMouseTracking(true);
    mapView->setAcceptDrops(true);
    pointTree = new PointTree(this);
    pointTree->setObjectName(QStringLiteral("pointTree"));
    gridLayout_2->addWidget(mapTree, 0, 0);
    gridLayout_2->addItem(spacer(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    gridLayout_2->addWidget(mapView, 0, 2);
    gridLayout_2->addItem(spacer(5, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
    gridLayout_2->addWidget(pointTree, 0, 4);
    gridLayout_2->setColumnStretch(0, 1);
    gridLayout_2->setColumnStretch(2, 3);
    gridLayout_2->setColumnStretch(4, 1);
    gridLayout->addLayout(gridLayout_2, 0, 0);

    // The buttons sit on the map: the top row at its top right, before a
    // fixed gap, and "Add Map" in its middle.
    deletePoint = mapButton(mapView, "deletePoint", tr("Delete Point"));
    deleteBt = mapButton(mapView, "deleteBt", tr("Delete Map"));
    replaceBt = mapButton(mapView, "replaceBt", tr("Replace Map"));
    addBt = mapButton(mapView, "addBt", tr("Add Map"));

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(spacer(178, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout->addWidget(deletePoint);
    horizontalLayout->addWidget(deleteBt);
    horizontalLayout->addWidget(replaceBt);
    horizontalLayout->addItem(spacer(60, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->addItem(spacer(138, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_2->addWidget(addBt);
    horizontalLayout_2->addItem(spacer(138, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->addItem(spacer(20, 248, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addItem(spacer(20, 268, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *gridLayout_3 = new QGridLayout;
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->addLayout(horizontalLayout, 0, 0);
    gridLayout_3->addLayout(verticalLayout, 1, 0);
    auto *gridLayout_4 = new QGridLayout(mapView);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->addLayout(gridLayout_3, 0, 0);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("_bottomWdt"));
    bottom->setMaximumSize(QWIDGETSIZE_MAX, 1);
    bottom->setProperty("bottomwidget", true);
    gridLayout->addWidget(bottom, 1, 0);
}

void ElectroicMapSetPage::showButtonsFor(const QString &areaUid)
{
    MapOper *store = MapOper::instance();
    const bool hasMap = !areaUid.isEmpty() && store->areaMapInfo(areaUid).hasMap;
    deleteBt->setVisible(hasMap);
    replaceBt->setVisible(hasMap);
    deletePoint->setVisible(hasMap && store->hasChannelPoint());
    // Without a current area there is nothing to give a picture to.
    addBt->setVisible(!areaUid.isEmpty() && !hasMap);
}

void ElectroicMapSetPage::slotMapTreeCurrentItemChanged(QTreeWidgetItem *cur, QTreeWidgetItem *)
{
    if (!cur || cur->type() != AreaNodeType) {
        // No area row (none left, or none yet): nothing to show or to act on.
        showButtonsFor(QString());
        pointTree->clearChannels();
        return;
    }
    const QString areaUid = static_cast<TreeNodeItem *>(cur)->guid();
    MapOper *store = MapOper::instance();
    WaitScope wait(UI_PARTS::WaitDialog::instance()->title());
    // A store that cannot be read now (the map shown was not read, or the
    // points cannot be) changes nothing shown, and the map says so; nothing
    // can be changed meanwhile.
    bool read = !store->readFailed();
    const QStringList placedList = read ? store->pointChannelUids(areaUid, &read) : QStringList();
    if (!read) {
        showButtonsFor(QString());
        return;
    }
    showButtonsFor(areaUid);
    pointTree->clearChannels();
    const QSet<QString> placed(placedList.begin(), placedList.end());
    // One insertion for the whole list: an area may hold thousands of channels.
    QList<QTreeWidgetItem *> rows;
    for (const DeviceChancelInfo &channel : store->areaChannels(areaUid)) {
        if (placed.contains(channel.channelGuid))
            continue;
        auto *row = new QTreeWidgetItem(QStringList{channel.channelName});
        row->setData(0, Qt::UserRole, channel.channelGuid);
        rows << row;
    }
    pointTree->treeWidget()->addTopLevelItems(rows);
}

void ElectroicMapSetPage::slotPointTreeCurrentItemChanged(QTreeWidgetItem *cur, QTreeWidgetItem *)
{
    m_currentChannelUid = cur ? cur->data(0, Qt::UserRole).toString() : QString();
}

void ElectroicMapSetPage::slotDropEvent(QPointF pos)
{
    QTreeWidgetItem *row = pointTree->currentItem();
    if (!row)
        return;
    const QString channelUid = row->data(0, Qt::UserRole).toString();
    // Not stored: the channel stays in the list.
    if (!MapOper::instance()->addChannelPoint(pos, channelUid))
        return;
    pointTree->removeChannelItem(channelUid);
    deletePoint->show();
}

void ElectroicMapSetPage::slotAllChannelPointDeleted()
{
    deletePoint->hide();
}

void ElectroicMapSetPage::on_deletePoint_clicked()
{
    MapOper *store = MapOper::instance();
    if (!store->hasSelectedPoint()) {
        PelkomessageBox::warning(this, tr("Delete Point"),
                                 tr("Please select channel point to delete"), OneButton);
        return;
    }
    if (PelkomessageBox::warning(this, tr("Delete Point"),
                                 tr("The operation will delete channel point,continue?"),
                                 ConfirmButtons) != PelkomessageBox::Ok)
        return;
    const QStringList channels = store->deleteSelectedPoints();
    if (!store->hasChannelPoint())
        deletePoint->hide();
    auto *core = DATACore::UserManagerCore::instance();
    for (const QString &channelUid : channels)
        pointTree->addChannelItem(channelUid,
                                  core->getChannelInfoByChannelGuid(channelUid).channelName);
}

void ElectroicMapSetPage::on_deleteBt_clicked()
{
    if (PelkomessageBox::warning(this, tr("Delete Map"),
                                 tr("The operation will delete areas map,continue?"),
                                 ConfirmButtons) != PelkomessageBox::Ok)
        return;
    MapOper *store = MapOper::instance();
    const QString areaUid = mapTree->currentAreaUid();
    const bool deleted = store->deleteMap(areaUid);
    if (!deleted)
        PelkomessageBox::warning(this, tr("Delete Map"), tr("Delete map fail!"), OneButton);
    // A map kept whole keeps its channel list; one whose rows went (its
    // picture may have stayed) lists every channel again.
    if (!deleted && store->areaMapInfo(areaUid).hasMap)
        showButtonsFor(areaUid);
    else
        slotMapTreeCurrentItemChanged(mapTree->currentItem(), nullptr);
}

void ElectroicMapSetPage::on_addBt_clicked()
{
    const QString title = tr("Add Map");
    const QString file = chooseMapFile(title);
    if (file.isEmpty())
        return;
    MapOper *store = MapOper::instance();
    if (!store->addMap(file, mapTree->currentAreaUid())) {
        // A client that quits says nothing more.
        if (store->quitDuringRead())
            return;
        PelkomessageBox::warning(this, title, tr("Copy map file fail!"), OneButton);
        showButtonsFor(mapTree->currentAreaUid());
        return;
    }
    mapView->centerOnMap();
    // What the store holds now: an area changed from elsewhere while the
    // picture was read is shown as it is.
    showButtonsFor(mapTree->currentAreaUid());
}

void ElectroicMapSetPage::on_replaceBt_clicked()
{
    const QString title = tr("Replace Map");
    const QString file = chooseMapFile(title);
    if (file.isEmpty())
        return;
    // The old picture and every point of the area go with the replacement.
    if (PelkomessageBox::warning(this, title, tr("The operation will delete areas map,continue?"),
                                 ConfirmButtons) != PelkomessageBox::Ok)
        return;
    MapOper *store = MapOper::instance();
    if (!store->replaceMap(file, mapTree->currentAreaUid())) {
        if (store->quitDuringRead())
            return;
        PelkomessageBox::warning(this, title, tr("Copy map file fail!"), OneButton);
        showButtonsFor(mapTree->currentAreaUid());
        return;
    }
    mapView->centerOnMap();
    slotMapTreeCurrentItemChanged(mapTree->currentItem(), nullptr);
}

QString ElectroicMapSetPage::chooseMapFile(const QString &title)
{
    QFileDialog dialog(this, title, QStringLiteral("./"),
                       QStringLiteral("Images (*.png *.jpg);;svg (*.svg)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Under test the responder answers instead of a modal run.
    UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active();
    const int result = responder ? responder->runDialog(&dialog) : dialog.exec();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace MODULEHost
