#pragma once

#include <modulehost/modulehost_global.h>

#include <modulehost/itoolview.h>

#include <QWidget>

class QLabel;

namespace MODULEHost {

// One tile of the control panel: a title, a picture (from the style sheet)
// and a description shown while the cursor is over it. Releasing the mouse
// asks for the tile's view.
class MODULEHOST_EXPORT PanelButton : public QWidget
{
    Q_OBJECT

public:
    explicit PanelButton(QWidget *parent = nullptr);
    ~PanelButton() override;

    void setTitle(const QString &title);
    void setDescription(const QString &description);
    void setTabFlag(TABFLAG flag);
    TABFLAG tabFlag() const { return m_flag; }

signals:
    void sigShowOneTab(MODULEHost::TABFLAG flag);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_btnTitleLabel;
    QLabel *m_iconLabel;
    QLabel *m_desLabel;
    TABFLAG m_flag;
};

} // namespace MODULEHost
