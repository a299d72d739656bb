#pragma once

// What the preview and set-up page tests share: the areas of the data
// center's cache, the script calls a fake map server's page reported, and the
// page of an area list.

#include <Pelko_electronicMap/areatreeformap.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "mapstore.h"

#include <FakeMapServer.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <pelkodatacenter/userdatacache.h>
#include <uiparts/modalresponder.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

#include <memory>

// Puts areas named "Area <guid>" into the data center's cache.
inline void cacheAreas(const QStringList &guids)
{
    QList<RegionInfo> areas;
    for (const QString &guid : guids) {
        RegionInfo area;
        area.guid = guid;
        area.name = QStringLiteral("Area ") + guid;
        area.level = 1;
        areas << area;
    }
    DATACore::UserDataCache::instance()->setList_region_info(areas);
}

// The calls a served page reported, as "name(arg,...)", in order.
inline QStringList reportedCalls(const FakeMapServer &server)
{
    QStringList calls;
    for (const QString &call : server.calls()) {
        const QJsonArray array = QJsonDocument::fromJson(call.toUtf8()).array();
        QStringList args;
        for (int i = 1; i < array.size(); ++i)
            args << array.at(i).toString();
        calls << array.at(0).toString() + QLatin1Char('(') + args.join(QLatin1Char(',')) +
                     QLatin1Char(')');
    }
    return calls;
}

inline QStringList listedAreas(QWidget &page)
{
    auto *tree = page.findChild<PELKO_ELECTRONICMAP_MODULE::AreaTreeForMap *>(
        QStringLiteral("areaTreeWidget"));
    return tree ? tree->getAllAreaUids() : QStringList{QStringLiteral("<no list>")};
}

// The store, the map server and the box responder of a page test; each case
// gets a wiped store, a new responder and a new server.
struct MapPageFixture
{
    MapStore store;
    std::unique_ptr<FakeMapServer> server;
    std::unique_ptr<UI_PARTS::ModalResponder> responder;

    bool open() { return store.open(); }
    void close()
    {
        PELKO_ELECTRONICMAP_MODULE::EleMapServerSetup::release();
        COMMONUSELIB::WaitDialog::release();
        store.close();
    }
    // The areas cached, and the server serving `html` at `path`.
    bool startCase(const QStringList &areas, const QString &path, const QByteArray &html)
    {
        PELKO_ELECTRONICMAP_MODULE::EleMapServerSetup::release();
        if (!store.wipe())
            return false;
        cacheAreas(areas);
        responder = std::make_unique<UI_PARTS::ModalResponder>();
        server = std::make_unique<FakeMapServer>();
        server->setPage(path, html);
        return server->start();
    }
    void endCase()
    {
        server.reset();
        responder.reset();
    }
};
