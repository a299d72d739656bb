#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

namespace PELKO_DIGITALMATRIX_MODULE {
class DigitalMatrixConfigPage;
}

namespace MODULEHost {

// The "Digital Matrix" tab: hosts the digital-matrix module's configuration page,
// which fills the tab.
class MODULEHOST_EXPORT DigitalMatrixConfig : public IToolView
{
    Q_OBJECT

public:
    explicit DigitalMatrixConfig(QWidget *parent = nullptr);
    ~DigitalMatrixConfig() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigPage *m_page;
};

} // namespace MODULEHost
