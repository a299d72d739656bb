#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

namespace PELKO_ELECTRONICMAP_MODULE {
class ElectronicMapPreviewPage;
}

namespace MODULEHost {

// The e-map preview tab: hosts the e-map module's preview page,
// which fills the tab.
class MODULEHOST_EXPORT ElectroicMapPreview : public IToolView
{
    Q_OBJECT

public:
    explicit ElectroicMapPreview(QWidget *parent = nullptr);
    ~ElectroicMapPreview() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PELKO_ELECTRONICMAP_MODULE::ElectronicMapPreviewPage *m_page;
};

} // namespace MODULEHost
