#pragma once

#include <modulehost/modulehost_global.h>

#include <modulehost/itoolview.h>

class QLabel;

namespace MODULEHost {
class PanelButton;

// The home tab: a tile for every view of the workspace in two groups; a tile
// asks for its view through sigShowOneTab. Cannot be closed.
class MODULEHOST_EXPORT ControlPanel : public IToolView
{
    Q_OBJECT

public:
    explicit ControlPanel(QWidget *parent = nullptr);
    ~ControlPanel() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;
    void initAttribute() override;

    QWidget *getAlarmConfigPtr() const;
    QWidget *getEventViewrPtr() const;

signals:
    void sigShowOneTab(MODULEHost::TABFLAG flag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Form;
    Form *m_ui;
    QString m_displayName;
    QString m_description;
};

} // namespace MODULEHost
