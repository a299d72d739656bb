#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace COMMONUSELIB {
class PictureHintWidget;
}

namespace PELKO_STORAGE_MODULE {

class LinuxStorageConfigPage;
class WinStorageConfigPage;

// The module's page in the "Storage Config" tab: the Windows and the Linux
// storage pages in a stack, and a picture hint in their place while no storage
// server is configured. The kind of the first storage server chooses the page;
// a server added from the hint goes to the page of its kind, which stores it.
// After that add, and when a page loses its last server, the choice is made
// again.
class PELKO_STORAGE_EXPORT StorageConfigPage : public QWidget
{
    Q_OBJECT

public:
    explicit StorageConfigPage(QWidget *parent = nullptr);
    ~StorageConfigPage() override;

    WinStorageConfigPage *winPage() const { return m_winPage; }
    LinuxStorageConfigPage *linuxPage() const { return m_linuxPage; }

signals:
    void signalAddWinStorageServerFromPictureHint(
        const PELKO_STORAGE_MODULE::StorageServerInfo &storageServerInfo);
    void signalAddLinuxStorageServerFromPictureHint(
        const PELKO_STORAGE_MODULE::StorageServerInfo &storageServerInfo);

private slots:
    void slotAddServerBtClicked();
    void slotStorageServerDeleteAll();

private:
    void setupUi();
    void init();
    void initPictureHint();
    void showPictureHint();
    void hidePictureHint();
    void showPageByServerTypeAlreadyConfig();

    QVBoxLayout *m_layout = nullptr;
    QStackedWidget *m_stack = nullptr;
    WinStorageConfigPage *m_winPage = nullptr;
    LinuxStorageConfigPage *m_linuxPage = nullptr;
    COMMONUSELIB::PictureHintWidget *m_pictureHint = nullptr;
};

} // namespace PELKO_STORAGE_MODULE
