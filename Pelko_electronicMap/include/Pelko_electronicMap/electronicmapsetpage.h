#pragma once

#include <Pelko_electronicMap/electronicmappage.h>

#include <Pelko_commonUseLib/serveroperwidget.h>
#include <pelkodatacenter/datarecords.h>

#include <QUuid>

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace COMMONUSELIB {
class PictureHintWidget;
}

namespace PELKO_ELECTRONICMAP_MODULE {

class AreaTreeForMapPreview;

// The server bar of the set-up page: its connect button reloads the map.
class PELKO_ELECTRONICMAP_EXPORT ElectronicMapServerOperWidget
    : public COMMONUSELIB::ServerOperWidget
{
    Q_OBJECT

public:
    explicit ElectronicMapServerOperWidget(QWidget *parent = nullptr);
};

// The e-map set-up tab: adds, edits and deletes the map server and shows its
// location page, on which the areas' markers are placed, beside the list of
// every cached area; a double click on an area asks the page to show its
// marker. Without a map server it shows the module's picture hint with its
// add button. GUI thread only.
class PELKO_ELECTRONICMAP_EXPORT ElectronicMapSetPage : public ElectronicMapPage
{
    Q_OBJECT

public:
    explicit ElectronicMapSetPage(QWidget *parent = nullptr);
    ~ElectronicMapSetPage() override;

    void init();
    void connectSignalsWithSlots();
    void initPictureHint();
    void showPictureHint();
    void hidePictureHint();

public slots:
    void slotLoadHtml() override;
    void slotAreaTreeItemDoubleClicked(QTreeWidgetItem *item, int column);
    void slotAddServerBtClicked();
    void slotRefreshPageBtClicked(bool checked);
    void slotEditServerBtClicked();
    void slotDeleteServerBtClicked();
    void slotAddEleMapServerToDB(UServerInfo serverInfo);
    void slotEditEleMapServerInDB(UServerInfo serverInfo);
    void slotDeleteEleMapServerFromDB(QString serverguid, SERVERTYPE serverType);

protected:
    void loadAreaInfo() override;
    void loadHtmlResult(bool ok) override;
    // Not refreshed: the bar as before a first refresh.
    void loadHtmlCancelled() override;

private:
    void setupUi();
    // What the picture hint stands in for.
    QList<QWidget *> mapWidgets() const;
    void setRefreshing();
    // An add, edit or delete waits under its own flag; the data center's
    // signal or, on a refusal, the message ends it.
    void startServerWait(const QString &notice);
    void endServerWait(bool processEvents = true);
    void refused(const QString &text);
    void setServerDescription(const QString &name, const QString &ip, int port);
    // A stored server: the bar says the map is not loaded yet.
    void showNotRefreshed(const UServerInfo &serverInfo);
    void clearPageInfo();

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_areaTreeTitleWid = nullptr;
    QLabel *m_areaTreeTitleLabel = nullptr;
    AreaTreeForMapPreview *m_areaTreeWidget = nullptr;
    QWidget *m_slicePanel = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QWidget *m_slicePanel2 = nullptr;
    ElectronicMapServerOperWidget *m_serverOperWidget = nullptr;
    COMMONUSELIB::PictureHintWidget *m_pictureHint = nullptr;
    QUuid m_serverWaitId;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
