#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

namespace PELKO_PLAYBACK_MODULE {
class Pelko_playback;
}

namespace MODULEHost {

// The playback tab: hosts the playback module's page, which fills the tab.
class MODULEHOST_EXPORT PlayBackCheck : public IToolView
{
    Q_OBJECT

public:
    explicit PlayBackCheck(QWidget *parent = nullptr);
    ~PlayBackCheck() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

    // The main window moved: the playback video follows.
    void WindowMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PELKO_PLAYBACK_MODULE::Pelko_playback *m_page;
};

} // namespace MODULEHost
