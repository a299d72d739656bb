#pragma once

#include <Pelko_playback/pelko_playback_global.h>

#include <Pelko_commonUseLib/playersurface.h>

namespace PELKO_PLAYBACK_MODULE {

// The surface on which the playback core's player draws its four windows; it
// passes mouse input to the player and tells the page whether the selected
// window plays.
class PELKO_PLAYBACK_EXPORT VideoBackPanel : public COMMONUSELIB::PlayerSurface
{
    Q_OBJECT

public:
    // Posted by a panel to itself to have the player draw a new picture.
    static constexpr int PaintRequestEvent = 1001;

    explicit VideoBackPanel(QWidget *parent = nullptr);
    // A panel that the player draws on stops it first: the player must not
    // outlive its display window.
    ~VideoBackPanel() override;

    // Points the core's player at a panel (null for none) and the rectangle.
    static void setPlayerDisplay(VideoBackPanel *panel, const QRect &rect);
    // The panel the core's player draws on now; null for none.
    static VideoBackPanel *playerDisplay();

Q_SIGNALS:
    void sigChangeCurrentState(bool flag);

public Q_SLOTS:
    void slotSetSound(bool on);

protected:
    CStreamView *surfacePlayer() const override;
    void showOnPlayer(const QRect &rect) override;
    // Tells whether the window the click selected plays.
    void selectionClicked() override;
};

// The same surface as a separate full-screen window, ended by Esc.
class PELKO_PLAYBACK_EXPORT FullScreenVideoBackPanel : public VideoBackPanel
{
    Q_OBJECT

public:
    FullScreenVideoBackPanel();
    ~FullScreenVideoBackPanel() override;

Q_SIGNALS:
    void sigEscReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace PELKO_PLAYBACK_MODULE
