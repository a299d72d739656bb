#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

namespace PELKO_ELECTRONICMAP_MODULE {
class ElectronicMapSetPage;
}

namespace MODULEHost {

// The e-map set-up tab: hosts the e-map module's set-up page,
// which fills the tab.
class MODULEHOST_EXPORT ElectroicMapSet : public IToolView
{
    Q_OBJECT

public:
    explicit ElectroicMapSet(QWidget *parent = nullptr);
    ~ElectroicMapSet() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PELKO_ELECTRONICMAP_MODULE::ElectronicMapSetPage *m_page;
};

} // namespace MODULEHost
