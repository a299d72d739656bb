#pragma once

#include <modulehost/modulehost_global.h>

#include <QWidget>

class QPushButton;

namespace MODULEHost {

// The pop-up that chooses how many windows the video area shows: 1, 4, 9, 16,
// 25 or 36. In emit-only mode a choice is only announced; otherwise the chooser
// splits the player itself. Every close announces -1, so a choice is followed
// by -1.
class MODULEHOST_EXPORT SpliteWindow : public QWidget
{
    Q_OBJECT

public:
    SpliteWindow(QWidget *parent, bool emitOnly);
    ~SpliteWindow() override;

signals:
    void sigSpliteButtonClicked(int count);

public slots:
    void slotDivideOneScreen();
    void slotDivideFourScreen();
    void slotDivideNineScreen();
    void slotDivideSixteenScreen();
    void slotDivideTwentyfiveScreen();
    void slotDivideThirtysixScreen();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void choose(int count);

    bool m_emitOnly;
};

} // namespace MODULEHost
