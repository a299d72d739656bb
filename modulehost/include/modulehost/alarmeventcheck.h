#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

namespace PELKO_ALARM_MODULE {
class AlarmEventOperPage;
}

namespace MODULEHost {

// The alarm check tab: hosts the alarm module's check page, laid out to fill
// the tab without margins.
class MODULEHOST_EXPORT AlarmEventCheck : public IToolView
{
    Q_OBJECT

public:
    explicit AlarmEventCheck(QWidget *parent = nullptr);
    ~AlarmEventCheck() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PELKO_ALARM_MODULE::AlarmEventOperPage *m_page;
};

} // namespace MODULEHost
