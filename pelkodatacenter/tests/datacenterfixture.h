#pragma once

#include "fakeaccountsystem.h"
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <memory>

// Binds the data center to a fresh stand-in of the client library, with an
// empty cache and nobody logged in.
class DataCenterFixture
{
public:
    std::unique_ptr<FakeRoot> root;

    DATACore::UserManagerCore *core() { return DATACore::UserManagerCore::instance(); }
    DATACore::UserDataCache *cache() { return DATACore::UserDataCache::instance(); }
    FakeAccountSystem &sys() { return root->sys; }

    void reset()
    {
        // A short time-out keeps the unanswered cases fast.
        DATACore::EventReceiver::instance()->setTimeOutMs(200);
        if (core()->isLoggedIn()) {
            FakeRoot logoutRoot;
            core()->bindInterfaces(&logoutRoot, DATACore::EventReceiver::instance());
            core()->AccountLogout();
        }
        root = std::make_unique<FakeRoot>();
        core()->bindInterfaces(root.get(), DATACore::EventReceiver::instance());
        auto *c = cache();
        c->setList_account_Info({});
        c->setList_device_info({});
        c->setList_device_channel_info({});
        c->setList_view_info({});
        c->setViewChannelInfo({});
        c->setList_region_info({});
        c->setList_region_channel_info({});
        c->setList_role_info({});
        c->setList_role_region_info({});
        c->setList_role_alarm_info({});
        c->setList_server_info({});
        c->setList_role_permission_info({});
        c->setListUserView({});
    }

    // Logs in `user` whose account names `role`; the permissions given.
    bool loginAs(const char *user, const char *role,
                 std::vector<tabROLEPERMISSIONINFO> permissions = {})
    {
        sys().accounts = {accountRecord(user, role)};
        sys().roles = {roleRecord(role, "role")};
        sys().rolePermissions = std::move(permissions);
        return core()->AccountLogin(QString::fromLatin1(user), QStringLiteral("secret"));
    }
};
