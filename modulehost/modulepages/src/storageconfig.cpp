/*
 * Offers the storage configuration page as a workspace tab; what the tab shows about itself comes
 * from one lookup entry, and the page covers the host completely.
 */
#include <modulehost/storageconfig.h>

#include "pagehost_p.h"

#include <Pelko_storage/storageconfigpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::StorageConfig");
}

} // namespace

// The page must exist before the body runs, since the layout set there takes it as its only cell.
StorageConfig::StorageConfig(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_STORAGE_MODULE::StorageConfigPage(this))
{
    fillHostWithPage(this, m_page);
}

StorageConfig::~StorageConfig() = default;

QString StorageConfig::displayName() const
{
    return toolViewDisplayName(info());
}

QString StorageConfig::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString StorageConfig::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG StorageConfig::tabFlag() const
{
    return info().flag;
}

void StorageConfig::paintEvent(QPaintEvent *event)
{
    // Paints the style sheet background, which Qt leaves to QWidget subclasses.
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void StorageConfig::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the page.
}

} // namespace MODULEHost
