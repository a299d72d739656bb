#pragma once

#include <modulehost/itoolview.h>
#include <modulehost/modulehost_global.h>

namespace PELKO_STORAGE_MODULE {
class StorageConfigPage;
}

namespace MODULEHost {

// The "Storage Config" tab: hosts the storage module's configuration page,
// which fills the tab.
class MODULEHOST_EXPORT StorageConfig : public IToolView
{
    Q_OBJECT

public:
    explicit StorageConfig(QWidget *parent = nullptr);
    ~StorageConfig() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PELKO_STORAGE_MODULE::StorageConfigPage *m_page;
};

} // namespace MODULEHost
