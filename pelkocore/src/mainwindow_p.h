#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;
class QPushButton;
class QSettings;

namespace MODULEHost {
class IToolView;
}

namespace PelkoCore {
class ICore;

namespace private_impl {
class ToolViewSpace;

// The frameless main window: a title strip with title, menus and window
// buttons above the tab space. Drags by its title strip and by the free part
// of the tab bar, toggles full screen, asks before the program exits and
// restarts the client for a language change.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QSettings *userSettings() const { return m_settings; }
    QSettings *languageSettings() const { return m_globalSettings; }
    ToolViewSpace *toolViewSpace() const { return m_tabs; }
    QWidget *titleWidget() const { return m_titleWid; }

    // Normal or full screen (a maximized state counts as full screen); keeps
    // the maximize button's look and the Full Screen entry's check in step.
    void applyWindowState(int state);

    // The core tool's two set-up steps.
    void initializeMenus();
    void createToolViews();
    // Registers the views in the tab space and connects the menus to it.
    void addToolViews(const QList<MODULEHost::IToolView *> &views);

    // Releases the live-video, server-setup and watchdog cores, once.
    void releaseCores();

    // The exit code of the language switch: the start-up program restarts.
    static constexpr int kRestartCode = 773;

public slots:
    void displayMainUI();
    void slotWndNormal();
    void slotWndMax();
    void slotWndMin();
    // Brings a minimized window back as it was before: full screen, or
    // normal with its geometry (the tray's Main Panel and double click).
    void slotWndRestore();
    void slotLanguageChanged(QString lang);
    void closeWindow();
    void slotMousePress(QPoint mouseGloblePos);
    void slotMouseRelease();
    void slotMouseMove(QPoint mouseGlobePos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void customEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void startDrag(const QPoint &globalPos);
    bool dragTo(const QPoint &globalPos);
    QString buttonStyle(const char *image) const;

    QWidget *m_titleWid = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_maxBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    ToolViewSpace *m_tabs = nullptr;
    QWidget *m_bottomWid = nullptr;

    ICore *m_core = nullptr;
    QSettings *m_settings = nullptr;
    QSettings *m_globalSettings = nullptr;
    bool m_dragging = false;
    QPoint m_windowPosAtPress;
    QPoint m_pressPos;
    QPoint m_dragOffset;
    MODULEHost::IToolView *m_playback = nullptr;
    int m_lastState = 0;
    // The state before the latest minimize, and the geometry before full screen.
    int m_stateBeforeMinimize = 0;
    QRect m_normalGeometry;
    // Whether the window shows full screen, as applyWindowState left it; the
    // platform's state may lag (a restore shows normal before it is applied).
    bool m_fullScreen = false;
    bool m_coresReleased = false;
};

} // namespace private_impl
} // namespace PelkoCore
