#pragma once

#include "moduleshared_p.h"

#include <pelkodatacenter/arealist.h>
#include <streamview/streamview.h>

#include <QList>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace PELKO_MODULE_NAMESPACE {

class CustomSearchEdit;
class ISpinBox;
class ServerSetupTreeItem;

// The checkable tree of the areas, each with its channels, from which the
// operator picks the channels of a video-wall monitor (the digital-matrix
// module: the areas the logged-in role may see video of) or of a storage
// server (the storage module, in storage mode: every area, a setting).
// Searching hides what does not match; the split box follows the number of
// checked channels.
//
// One source, built by both modules: the submission (slotSetSource), the
// texts, the list of areas and the module's own rules live in each module's
// variant file (matrixgrouptree_matrix.cpp, matrixgrouptree_storage.cpp). The
// matrix copy hands the checked channels to the tree's monitor as fixed video
// or as a turn-show group; the storage copy, in storage mode, hands the
// resource list and the checked channels to the connected Windows storage
// server. GUI thread only.
class PELKO_MODULE_SHARED_EXPORT MatrixGroupTree : public QWidget
{
    Q_OBJECT

public:
    // The most channels one submission sends.
    static constexpr int MaxChannels = 100;
    // The turn-show interval the operator may choose, in seconds.
    static constexpr int MinInterval = 10;
    static constexpr int MaxInterval = 100;
    // Node types of ServerSetupTreeItem.
    static constexpr int AreaNode = 0;
    static constexpr int ChannelNode = 1;

    explicit MatrixGroupTree(QWidget *parent = nullptr);
    ~MatrixGroupTree() override;

    void setMonitorIndex(int index);
    int monitorIndex() const;
    // The number of the connection the submission goes out on (0 while
    // none), asked before and after the tree's own question: when it
    // changed meanwhile, nothing is sent. Without it the submission goes on.
    void setConnectionCheck(std::function<int()> connection);

    // Lists only channel 1 of each device, hides the split and turn-show
    // controls and makes the submission send record resources to the storage
    // server. Never cleared.
    void setStorageMode();
    bool storageMode() const;

    // The resource list: records reported for the monitor, or (storage) the
    // channels the server records already. Loading does not look at it.
    void appendGroupRes(_ST_ChnInfo record);
    void clearGroupRes();
    QList<_ST_ChnInfo> groupRes() const;

    // Rebuilds the tree from the data center: every node unchecked and
    // shown. Runs at every show.
    void loadTree();

signals:
    void sigSetGroupFinished(int splitCount, bool turnShow);
    void sigsetStorageRecordResFinish();

public slots:
    // The submission of the checked channels (see the module's variant).
    void slotSetSource();
    // Appends the nCount records for this tree's monitor to the resource
    // list; sets the interval box to nElapse whatever the monitor.
    void slotGroupRes(int nMonitorIndex, PST_ChnInfo pChnInfo, int nCount, int nElapse);
    // Check-box rules: an area passes its state to its shown channels (hidden
    // ones become unchecked); a channel checks its area when all of the
    // area's channels are checked and unchecks it otherwise.
    void slotItemChanged(QTreeWidgetItem *item, int column);
    void slotItemClicked(QTreeWidgetItem *item, int column);
    // Sets the split box to the smallest split that holds the checked
    // channels.
    void splitNumSmartChange();
    // Shows the nodes whose text contains the search text (any case), with
    // their areas expanded and everything below them; hides the rest.
    void slotSearch();
    void slotSearchLineEdtTextChanged(const QString &text);
    // Keeps an interval of MinInterval to MaxInterval; anything else is
    // reported and set to the nearer bound.
    void slotValueChange(int value);
    void on__startCBox_toggled(bool checked);
    void on__searchButton_clicked();
    void slotEditLostFocus();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Texts
    {
        QString form;
        QString searchHint;
        QString startTurn;
        QString splite;
        QString intervalTime;
        QString seconds;
    };
    // Each module's variant file: its texts under its own translation
    // context, its progress marker, and how it reports a wrong interval.
    static Texts texts();
    // The areas the module's copy lists, and so the channels it can send.
    static DATACore::AreaList areaList();
    static void logProgressMarker();
    void reportIntervalOutOfRange();

    void setupUi();
    void showAllItems();
    // Shown when neither the node nor its area is hidden.
    static bool isShown(const QTreeWidgetItem *item);
    static void setShown(QTreeWidgetItem *item, bool shown);
    void setItemChangedConnected(bool connected);
    // The records of the checked channel nodes in tree order, hidden ones
    // included, each with its position among them as window; stops after
    // `most` records. A channel of a type-3 device carries `type3Stream`
    // instead of its number when that is not 0 (outside storage mode).
    std::vector<_ST_ChnInfo> checkedRecords(int most, int type3Stream) const;
    _ST_ChnInfo channelRecord(const ServerSetupTreeItem *node, int window, int type3Stream) const;

    int m_monitorIndex = 0;
    std::function<int()> m_connection;
    bool m_storageMode = false;
    QList<_ST_ChnInfo> m_groupRes;

    QWidget *m_widget = nullptr;
    CustomSearchEdit *m_searchEdit = nullptr;
    QPushButton *m_searchButton = nullptr;
    QCheckBox *m_startCBox = nullptr;
    QLabel *m_spliteLabel = nullptr;
    QComboBox *m_spliteCBox = nullptr;
    QLabel *m_intervalLabel = nullptr;
    ISpinBox *m_nElapseSpin = nullptr;
    QTreeWidget *m_treeWidget = nullptr;
};

} // namespace PELKO_MODULE_NAMESPACE
