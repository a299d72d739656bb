/*
 * Lets the user tick channels in a tree and either add them to a storage server or replace its
 * channels with them. Both buttons collect the checked channel ids, send them through the
 * interaction port and look at the reply before changing anything here. A successful Add takes the
 * channels out of the tree and keeps the dialog open; a successful Set closes it. Each then
 * reports the ids by its own signal, and a failure leaves the dialog as it was.
 */
#include <Pelko_storage/storagechannelsimportdlg.h>

#include <Pelko_storage/storageinteractionport.h>

#include <Pelko_commonUseLib/messagebox.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace PELKO_STORAGE_MODULE {

using COMMONUSELIB::MessageBox;

// A storage server's resources are settings: every area, whatever the role.
ChannelsTreeForStorageConfig::ChannelsTreeForStorageConfig(QWidget *parent)
    : COMMONUSELIB::AreaWithChannelTree(DATACore::AreaList::EveryArea, parent)
{
    setTreeItemCheckable(true);
}

ChannelsTreeForStorageConfig::~ChannelsTreeForStorageConfig() = default;

void ChannelsTreeForStorageConfig::removeChannels(const QStringList &channelGuids)
{
    for (const QString &guid : channelGuids)
        deleteChannelItem(guid);
}

// Drops top-level items without children once loading is done. It walks backwards because taking
// an item shifts those after it: with items 1 and 2 empty, a forward walk would take 1 and then
// step over the old 2. takeTopLevelItem hands over ownership, hence the delete. An item whose
// children are themselves empty stays.
void ChannelsTreeForStorageConfig::loadChannelsFinished()
{
    QTreeWidget *tree = getTreeWidget();
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i) {
        if (tree->topLevelItem(i)->childCount() == 0)
            delete tree->takeTopLevelItem(i);
    }
}

// A null port means the shared instance.
StorageChannelsImportDlg::StorageChannelsImportDlg(QWidget *parent, StorageInteractionPort *port)
    : COMMONUSELIB::MoveableDialog(parent), m_port(port ? port : StorageInteractionPort::instance())
{
    setupUi();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setProperty("pelko_whiteBodyWidget", true);
    m_title->setProperty("pelko_modifyServerTitle", true);
    m_title->setText(QObject::tr("Set channels to Storage"));
    for (QPushButton *button : {m_addBt, m_setBt, m_cancleBt}) {
        button->setProperty("pelko_blueButton", true);
        // QDialog buttons are auto-default otherwise, and Enter would click one of them.
        // keyPressEvent decides what Enter does, so without this Enter in the search field could
        // press a button and Enter elsewhere could act twice.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_setBt, &QPushButton::clicked, this, &StorageChannelsImportDlg::slotSetBtClicked);
    connect(m_cancleBt, &QPushButton::clicked, this,
            &StorageChannelsImportDlg::slotCancleBtClicked);
    connect(m_addBt, &QPushButton::clicked, this, &StorageChannelsImportDlg::slotAddBtClicked);
}

StorageChannelsImportDlg::~StorageChannelsImportDlg() = default;

// The fixed heights and minimums add up to 35 + 9 + 380 + 10 + 26 + 5 = 465, which fits the 471 of
// the window; raising one means raising the window too.
void StorageChannelsImportDlg::setupUi()
{
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__StorageChannelsImportDlg"));
    setWindowTitle(QStringLiteral("StorageChannelsImportDlg"));
    setFixedSize(375, 471);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedHeight(35);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    column->addSpacing(9);
    m_channelsTreeWt = new ChannelsTreeForStorageConfig(this);
    m_channelsTreeWt->setObjectName(QStringLiteral("channelsTreeWt"));
    m_channelsTreeWt->setMinimumHeight(380);
    column->addWidget(m_channelsTreeWt);
    column->addSpacing(10);

    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    row->addSpacerItem(new QSpacerItem(147, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Adds each button to the row as it is made, so the order of the calls is the order on screen.
    auto button = [this, row](const char *name, const QString &text) {
        auto *made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        made->setMinimumSize(75, 26);
        row->addWidget(made);
        return made;
    };
    m_addBt = button("addBt", tr("Add"));
    m_setBt = button("setBt", tr("Set"));
    row->addSpacing(40);
    m_cancleBt = button("cancleBt", tr("Cancel"));
    row->addSpacing(20);
    column->addLayout(row);
    column->addSpacing(5);
}

void StorageChannelsImportDlg::setFilterChannels(const QStringList &channelGuids)
{
    m_channelsTreeWt->setFilterChannels(channelGuids);
}

void StorageChannelsImportDlg::slotAddBtClicked()
{
    const QStringList channels = m_channelsTreeWt->getCheckedChannelsGuid(true);
    if (channels.isEmpty()) {
        MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Please select channels to add!"), MessageBox::Ok);
        return;
    }
    const COMMONUSELIB::PeerReply<int> reply =
        m_port->addLinuxChannels(this, QObject::tr("Add channels to storage..."), channels);
    // Tested before the failure check, so a request given up ends without the failure message.
    if (isGivenUp(reply))
        return;
    // Success needs both an answer and the value 0: an answered 5 fails, and so does a 0 that came
    // without an answer.
    if (!reply.answered() || reply.value != 0) {
        MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Add channels to storage fail!"), MessageBox::Ok);
        return;
    }
    // The dialog stays open, so the added channels leave the tree and cannot be picked a second
    // time.
    m_channelsTreeWt->removeChannels(channels);
    emit signalAddChannelsToStorage(channels);
}

// Unlike Add, an empty selection is not refused: once confirmed, the empty list goes to the port
// as it is.
void StorageChannelsImportDlg::slotSetBtClicked()
{
    const QStringList channels = m_channelsTreeWt->getCheckedChannelsGuid(true);
    if (MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Do you want to reset storage channels?"),
                               MessageBox::Ok | MessageBox::Cancel) != MessageBox::Ok)
        return;
    const COMMONUSELIB::PeerReply<int> reply =
        m_port->setLinuxChannels(this, QObject::tr("Reset storage channels..."), channels);
    if (isGivenUp(reply))
        return;
    if (!reply.answered() || reply.value != 0) {
        MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Reset storage channels fail!"), MessageBox::Ok);
        return;
    }
    // Hides the dialog before the receivers run. A caller in exec() gets control back only after
    // this slot returns, so directly connected receivers have run by then.
    accept();
    emit signalSetChannelsToStorage(channels);
}

void StorageChannelsImportDlg::slotCancleBtClicked()
{
    reject();
}

// Enter acts as Set unless the search field has the focus. The base class gets the event in either
// case.
void StorageChannelsImportDlg::keyPressEvent(QKeyEvent *event)
{
    if (!m_channelsTreeWt->isSearchLineEtHasFocus() &&
        (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return))
        slotSetBtClicked();
    COMMONUSELIB::MoveableDialog::keyPressEvent(event);
}

} // namespace PELKO_STORAGE_MODULE
