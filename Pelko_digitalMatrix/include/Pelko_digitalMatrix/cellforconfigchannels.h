#pragma once

#include <Pelko_digitalMatrix/basematrixcalls.h>
#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <Pelko_commonUseLib/channelvideopanel.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QFont;
class QGridLayout;
class QMenu;

namespace PELKO_DIGITALMATRIX_MODULE {

class SplitScreenToolBar;
class SwitchChannelsShowToolBar;

// One sub-window of a channel cell: paints the name of the channel the
// decoder plays there, or "turn show..." while the cell's turn show runs. The
// text breaks between words (and between Chinese characters) to the
// sub-window's width; what does not fit is elided, at a word where one fits.
class PELKO_DIGITALMATRIX_EXPORT ChannelWidget : public QWidget
{
    Q_OBJECT

public:
    ChannelWidget(QWidget *parent, int index);
    ~ChannelWidget() override;

    int getIndex() const { return m_index; }
    void setIndex(int index);
    // Keeps the record's texts; the kept position is this sub-window's index.
    void setChannelInfo(const CellChannelInfo &info);
    CellChannelInfo getChannelInfo() const { return m_channel; }
    void setTurnShowFlag(bool flag);
    bool turnShowFlag() const { return m_turnShowFlag; }
    // The text as painted at the sub-window's size: its lines joined by "\n".
    QString getShowText() const;
    // `text` laid out in a box of width x height with `font`: broken between
    // words, at most as many lines as the box holds, each at most `width`
    // wide; the last line that fits ends in an ellipsis when text is left,
    // after the last whole word that fits with it.
    static QStringList showLines(const QString &text, const QFont &font, int width, int height);

signals:
    // Left double click on a sub-window that holds a channel.
    void signalChannelWidgetDoubleClicked(int index);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The font and the box of the text, from the sub-window's size.
    QFont textFont() const;
    QRect textBox() const;

    CellChannelInfo m_channel;
    int m_index;
    bool m_turnShowFlag = false;
    QString m_turnShowText;
};

// One screen of the Linux decoder's wall in the channel configuration grid:
// split into 1, 4, 9 or 16 sub-windows, holding its channels by position and
// playing more channels than windows in turn. Every change goes to the decoder
// first (DigitalMatrixInteractionPort::instance()), off the GUI thread, while
// the operator waits with Cancel; the cell changes only when the decoder
// accepted, and reports refusals in "Prompt" boxes. A wait ended by Cancel,
// Escape or an Exit changes nothing and tells nothing (wasLeft()); when the
// decoder had already taken the call, the cell reads itself again without a
// wait (refreshFromServer) and shows what the decoder holds once it answers.
// A call past its limit is left alike and tells nothing either: the page ends
// the connection whose line it holds. The delete operations report nothing themselves: they
// return false and the caller says so. A cell may be destroyed during one of
// its waits (its wall rebuilt): its operations then return at once, and a
// caller that holds it checks its own guarded pointer.
class PELKO_DIGITALMATRIX_EXPORT CellForConfigChannels : public COMMONUSELIB::CanSelectWithNumWidget
{
    Q_OBJECT

public:
    // The turn-show operations, numbered as the states they lead to.
    enum TurnShowOperation { Start = 0, Stop = 1, Pause = 2, Continue = 3 };

    explicit CellForConfigChannels(int index, QWidget *parent = nullptr);
    ~CellForConfigChannels() override;

    // Both stop the turn show first.
    void setChannels(const QList<CellChannelInfo> &channels);
    // Puts the record into the sub-window its position names; a position
    // outside the sub-windows changes nothing.
    void setChannelToPosition(const CellChannelInfo &info);
    // The channel at a position, or an empty record with position -1.
    CellChannelInfo getChannelAtPosition(int position) const;
    // The first position (in order) holding the channel, -1 for none.
    int getChannelPosition(const QString &channelGuid) const;
    bool hasChannels() const { return !m_channels.isEmpty(); }
    const QMap<int, CellChannelInfo> &channels() const { return m_channels; }

    // Each stops the turn show first and returns false when that, or the
    // decoder's deletion, is refused.
    bool deleteAllChannels();
    bool deleteChannelAtPosition(int position);
    bool deleteChannelByGuid(const QString &channelGuid);
    bool deleteChannelOfWidget(int index);

    // Sends an allowed operation (TurnShowOperation) to the decoder; one not
    // allowed in the present state sends nothing and returns true. A refusal
    // is shown and keeps the state.
    bool turnShowControl(int operation);
    bool isTurnShowStarted() const { return m_turnShow.state == TurnShowInfo::Started; }
    TurnShowInfo getTurnShowInfo() const { return m_turnShow; }
    void setOtherCellsHidden(bool hidden) { m_otherCellsHidden = hidden; }
    bool isOtherCellsHidden() const { return m_otherCellsHidden; }
    // Reads the cell's channels, split, enlarged window and turn show while
    // the operator waits, and shows them (applyRead).
    void loadFromServer();
    // The same read without a wait, after the calls already on their way.
    void refreshFromServer();
    void applyRead(const CellRead &read);
    // Whether the last operation ended because the operator left its wait
    // (Cancel, Escape, an Exit): its false is no refusal and is not told.
    bool wasLeft() const { return m_left; }

    // Enlarges the sub-window showing a channel position in the cell and on
    // the decoder (nothing for -1); showAllChannelWidgets undoes it.
    void showOneChannelWidget(int position);
    void showAllChannelWidgets();
    int enlargedPosition() const { return m_enlargedPosition; }
    const QList<ChannelWidget *> &channelWidgets() const { return m_channelWidgets; }

    // Beside the number, a screen other than 1 offers no split above 4.
    void setShowNum(int number) override;

signals:
    void signalCellDoubleClicked(int index);
    void signalHideCellsButThisIndex(int index);
    void signalShowAllCells();
    // The sub-window channels were dropped on, -1 for none.
    void signalSetSelChannelsToCheckedCell(int channelWtindex);
    void signalSetSelChannelsToCheckedCell();
    void signalDeleteChannelFromCellFinished(QString channelGuid, bool deleteSuccess);
    // The cell's channels as the decoder holds them were read and shown
    // (applyRead): its channels dialog lists them.
    void signalChannelsRead(const QList<CellChannelInfo> &channels);
    // The operator left the wait of a deletion the channels dialog asked for.
    void signalDeleteChannelFromCellLeft();

public slots:
    void slotTurnShowStartActionTriggered();
    void slotTurnShowStopActionTriggered();
    void slotTurnShowPauseActionTriggered();
    void slotTurnShowContinueActionTriggred();
    void slotTurnShowTimeSetActionTriggered();
    void slotDeleteChannelActionTriggered();
    void slotDeleteAllChannelsActionTriggered();
    void slotCheckChannelsActionTriggered();
    void slotSplitScreenNum(int num, bool stopTurnShow = true, bool affectServer = true);
    void slotChannelWidgetDoubleClicked(int index);
    void slotDeleteChannelFromCell(QString channelGuid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void init();
    void initMenu();
    QAction *addMenuAction(QMenu *menu, const char *name, const QString &text);
    void showTurnShowState(int state);
    ChannelWidget *createChannelWidget(int index);
    // Makes the sub-windows a square grid for num windows, keeping those
    // that still fit.
    void resizeChannelWidgets(int num);
    void refreshChannelWidgets();
    void updatePageCount();
    // The sub-window under a point of the inner widget, -1 for none.
    int channelWidgetAt(const QPoint &point) const;
    int visibleChannelWidgetCount() const;
    bool askQuestion(const QString &text);
    void showPrompt(const QString &text);
    // A change sent while the operator waits. Left: the operator ended the
    // wait (wasLeft() then says so) or the cell is gone; the caller returns
    // at once without touching the cell.
    enum class Sent { Accepted, Refused, Left };
    Sent send(BaseCall<int> call);

    SplitScreenToolBar *m_splitScreenToolBar = nullptr;
    SwitchChannelsShowToolBar *m_switchChannelsShowToolBar = nullptr;
    QList<ChannelWidget *> m_channelWidgets;
    QMap<int, CellChannelInfo> m_channels;
    bool m_otherCellsHidden = false;
    TurnShowInfo m_turnShow;
    int m_currentPage = 0;
    int m_enlargedPosition = -1;
    QGridLayout *m_channelLayout = nullptr;
    int m_menuWindow = -1;
    QMenu *m_menu = nullptr;
    QAction *m_checkChannelsAction = nullptr;
    QAction *m_deleteChannelAction = nullptr;
    QAction *m_deleteAllChannelsAction = nullptr;
    QAction *m_startAction = nullptr;
    QAction *m_stopAction = nullptr;
    QAction *m_pauseAction = nullptr;
    QAction *m_continueAction = nullptr;
    QAction *m_timeSetAction = nullptr;
    bool m_left = false;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
