#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

namespace PELKO_ALARM_MODULE {
class AlarmConfigPage;
}

namespace MODULEHost {

// The alarm configuration tab: hosts the alarm module's configuration page,
// which fills the tab.
class MODULEHOST_EXPORT AreaAlarmConfig : public IToolView
{
    Q_OBJECT

public:
    explicit AreaAlarmConfig(QWidget *parent = nullptr);
    ~AreaAlarmConfig() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PELKO_ALARM_MODULE::AlarmConfigPage *m_page;
};

} // namespace MODULEHost
