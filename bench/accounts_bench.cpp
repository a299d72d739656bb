// The user management's two big loads over a filled data-center cache: the
// account page's reload with 2,000 accounts in 200 roles (the first load,
// which adds every row, and a second one, which updates them), and the role
// permission tree's load of 2,000 areas followed by a role that holds half of
// them. Target: under one second each. Runs on the offscreen platform.
//
//   build/bin/bench_accounts

#include <modulehost/formusermanagertabview.h>
#include <modulehost/formuserroletreewidget.h>
#include <modulehost/formusertableview.h>

#include <pelkodatacenter/userdatacache.h>

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int kAccounts = 2000;
constexpr int kRoles = 200;
constexpr int kAreas = 2000;

void fillCache()
{
    QList<RoleInfo> roles;
    for (int i = 0; i < kRoles; ++i)
        roles << RoleInfo{QStringLiteral("role-%1").arg(i), QStringLiteral("Role %1").arg(i),
                          QStringLiteral("description %1").arg(i)};
    QList<AccountInfo> accounts;
    for (int i = 0; i < kAccounts; ++i)
        accounts << AccountInfo{QStringLiteral("user%1").arg(i), QString(),
                                QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("user%1@site.org").arg(i),
                                QStringLiteral("role-%1").arg(i % kRoles)};
    QList<RegionInfo> areas;
    QList<RoleRegionInfo> grants;
    QList<RegionAlarmInfo> alarmGrants;
    for (int i = 0; i < kAreas; ++i) {
        const QString guid = QStringLiteral("area-%1").arg(i);
        areas << RegionInfo{guid, QString(), QStringLiteral("Area %1").arg(i), 1, QString()};
        if (i % 2 == 0) {
            grants << RoleRegionInfo{QStringLiteral("role-0"), guid};
            alarmGrants << RegionAlarmInfo{QStringLiteral("role-0"), guid};
        }
    }
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_role_info(roles);
    cache->setList_account_Info(accounts);
    cache->setList_region_info(areas);
    cache->setList_role_region_info(grants);
    cache->setList_role_alarm_info(alarmGrants);
}

void BM_AccountPageFirstLoad(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<MODULEHost::FormUserManagerTabView>();
        state.ResumeTiming();
        page->reloadAccounts();
        benchmark::DoNotOptimize(page->table()->rowCount());
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AccountPageFirstLoad)->Unit(benchmark::kMillisecond);

void BM_AccountPageReload(benchmark::State &state)
{
    MODULEHost::FormUserManagerTabView page;
    page.reloadAccounts();
    for (auto _ : state) {
        page.reloadAccounts();
        benchmark::DoNotOptimize(page.table()->rowCount());
    }
}
BENCHMARK(BM_AccountPageReload)->Unit(benchmark::kMillisecond);

void BM_PermissionTreeLoad(benchmark::State &state)
{
    MODULEHost::FormUserRoleTreeWidget tree;
    for (auto _ : state) {
        tree.slot_get_all_region_to_ui();
        tree.slot_user_shift_role(QStringLiteral("role-0"));
        benchmark::DoNotOptimize(tree.groupItem(2)->childCount());
    }
}
BENCHMARK(BM_PermissionTreeLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The pages' diagnostics lines would drown the results.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(text));
    });
    fillCache();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
