/*
 * Shows either the page for one of two server kinds or a picture hint for adding a server. The
 * configured kind is asked from the interaction port each time, not remembered here, so the view
 * is worked out anew after a server is added or a page reports that all are deleted. Adding from
 * the hint runs a dialog, switches to the matching page and hands it the data by signal.
 */
#include <Pelko_storage/storageconfigpage.h>

#include <Pelko_storage/linuxstorageconfigpage.h>
#include <Pelko_storage/modifystorageserverdlg.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/winstorageconfigpage.h>

#include "serverkindpages_p.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace PELKO_STORAGE_MODULE {

StorageConfigPage::StorageConfigPage(QWidget *parent) : QWidget(parent)
{
    setupUi();
    init();
}

StorageConfigPage::~StorageConfigPage() = default;

void StorageConfigPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__StorageConfigPage"));
    resize(542, 399);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_winPage = new WinStorageConfigPage();
    m_winPage->setObjectName(QStringLiteral("page"));
    // The order of adding matters: this page gets index 0 and the Linux page index 1, and
    // slotAddServerBtClicked uses those numbers.
    m_stack->addWidget(m_winPage);
    m_linuxPage = new LinuxStorageConfigPage();
    m_linuxPage->setObjectName(QStringLiteral("page_2"));
    m_stack->addWidget(m_linuxPage);
    m_layout->addWidget(m_stack);
    setWindowTitle(tr("DigitalMatrixConfigPage"));
    // Only a starting value; init() then chooses by the configured kind.
    m_stack->setCurrentIndex(1);
    QMetaObject::connectSlotsByName(this);
}

void StorageConfigPage::init()
{
    // Comes first because the next call and the first connection both use m_pictureHint.
    initPictureHint();
    showPageByServerTypeAlreadyConfig();
    connect(m_pictureHint, &COMMONUSELIB::PictureHintWidget::addServerBtClicked, this,
            &StorageConfigPage::slotAddServerBtClicked);
    connect(this, &StorageConfigPage::signalAddLinuxStorageServerFromPictureHint, m_linuxPage,
            &LinuxStorageConfigPage::slotAddStorageServer);
    connect(this, &StorageConfigPage::signalAddWinStorageServerFromPictureHint, m_winPage,
            &WinStorageConfigPage::slotAddServerFromPictrueHint);
    connect(m_winPage, &WinStorageConfigPage::signalWinStorageServerDeleteAll, this,
            &StorageConfigPage::slotStorageServerDeleteAll);
    connect(m_linuxPage, &LinuxStorageConfigPage::signalLinuxStorageServerDeleteAll, this,
            &StorageConfigPage::slotStorageServerDeleteAll);
}

void StorageConfigPage::initPictureHint()
{
    m_pictureHint = addPictureHint(COMMONUSELIB::PictureHintWidget::StorageConfig, this);
}

void StorageConfigPage::showPictureHint()
{
    setPictureHintShown(true, m_pictureHint, m_stack, m_layout);
}

void StorageConfigPage::hidePictureHint()
{
    setPictureHintShown(false, m_pictureHint, m_stack, m_layout);
}

void StorageConfigPage::showPageByServerTypeAlreadyConfig()
{
    showPageOfServerKind(StorageInteractionPort::instance()->configuredServerKind(), m_pictureHint,
                         m_stack, m_layout);
}

void StorageConfigPage::slotAddServerBtClicked()
{
    // Declared outside the block so that the data outlives the dialog.
    StorageServerInfo info;
    {
        // The dialog, a child of this page, goes before the hand-over: the
        // receiving page's wait lets events in, which may destroy this page.
        ModifyStorageServerDlg dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        info = dialog.storageServerInfo();
    }
    // Becomes null if this page is destroyed during the emit; after that no member may be touched,
    // hence the test below.
    const QPointer<StorageConfigPage> alive(this);
    // Type 1 goes to stack index 0 and type 2 to index 1, each made current before its page gets
    // the data. Another type is handed to neither page, and the view is still refreshed.
    if (info.type == 1) {
        m_stack->setCurrentIndex(0);
        emit signalAddWinStorageServerFromPictureHint(info);
    } else if (info.type == 2) {
        m_stack->setCurrentIndex(1);
        emit signalAddLinuxStorageServerFromPictureHint(info);
    }
    if (!alive)
        return;
    hidePictureHint();
    // The receiving page stores the server; a refused one leaves the hint.
    showPageByServerTypeAlreadyConfig();
}

// Serves both pages, and asks the port again instead of taking for granted that the hint is due.
void StorageConfigPage::slotStorageServerDeleteAll()
{
    showPageByServerTypeAlreadyConfig();
}

} // namespace PELKO_STORAGE_MODULE
