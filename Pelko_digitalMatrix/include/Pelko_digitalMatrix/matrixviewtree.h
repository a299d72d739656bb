#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace PELKO_DIGITALMATRIX_MODULE {

class CustomSearchEdit;

// The view page of the channel source dialog: saved views, each a top-level
// node followed by its channel nodes (node type 1), from which the operator
// puts one whole view on a monitor of the X86 wall: the monitor is split into
// the view's windows and each channel goes into the window the view gives
// it. Nothing in the module fills it; its owner hands it the views with
// setViews. GUI thread only.
class PELKO_DIGITALMATRIX_EXPORT MatrixViewTree : public QWidget
{
    Q_OBJECT

public:
    // The most windows a monitor is split into.
    static constexpr int MaxWindows = 25;

    explicit MatrixViewTree(QWidget *parent = nullptr);
    ~MatrixViewTree() override;

    void setMonitorIndex(int index);
    // Gives the number of the wall page's connection (0 while none): an
    // answer for a connection that dropped while the operator waited
    // finishes nothing. Without it every answer counts.
    void setConnectionCheck(std::function<int()> connection);

    // Replaces the views and the tree: a node per view, named by the view,
    // with its channels under it in window order. What goes to a wall is
    // video: a view keeps only the channels of the logged-in role's video
    // areas, so no hand-over sends another.
    void setViews(const QList<UViewInfo> &views, const QList<UViewChannelInfo> &channels);

signals:
    void sigSpliteButtonClicked(int splitCount);
    void sigSetViewFinished(int splitCount);

public slots:
    // Hands the selected view to the monitor.
    void slotSetSource();
    // Selects the first view whose name holds the search text, any case.
    void slotDoSearch();
    // Selects the next view found, round the hits.
    void on__searchButton_clicked();
    void slotEditLostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void warn(const QString &title, const QString &text);

    int m_monitorIndex = 0;
    std::function<int()> m_connection;
    QList<UViewInfo> m_viewList;
    // Keyed by the view node's text.
    QMap<QString, QList<UViewChannelInfo>> m_viewChannels;
    QList<UViewChannelInfo> m_pendingChannels;
    QList<QTreeWidgetItem *> m_searchHits;
    int m_searchPosition = 0;

    QWidget *m_widget = nullptr;
    CustomSearchEdit *m_searchEdit = nullptr;
    QPushButton *m_searchButton = nullptr;
    QTreeWidget *m_treeWidget = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
