// Shows a module's copy of the channel group tree in the client's style, over a
// small data center, and saves two screenshots (whole screen; run under a real
// or virtual X server):
//   grouptree_preview <output folder> [zh_cn]
// writes <copy>_checked.png (channels checked, the split suggested) and
// <copy>_search.png (after a search for "cam"); <copy> is "matrixgrouptree"
// or, in storage mode, "storagegrouptree". With "zh_cn" the matrix copy uses
// the client's Chinese catalog and the storage copy its module's.

#include "matrixgrouptree.h"

#include "customsearchedit.h"
#include "previewdatacenter.h"

#include <cfgparser/systemconfig.h>
#include <dialogtest.h>

#ifdef PELKO_STORAGE_COPY
#include <Pelko_storage/storagemoduleconfig.h>
#include <toolmanager/pelkotoolmanager.h>
#endif

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cstdio>

using namespace PELKO_MODULE_NAMESPACE;

namespace {

void grab(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator clientTranslation;
    const QString out = dialogtest::startPreview(argc, argv, clientTranslation);
#ifdef PELKO_STORAGE_COPY
    PelkoToolExt::PelkoToolManager tools;
    tools.setUiLanguages(argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("en_us"));
    PELKO_STORAGE_MODULE::StorageModuleConfig::instance()->installStorageTranslator();
    const QString name = out + QStringLiteral("/storagegrouptree");
#else
    const QString name = out + QStringLiteral("/matrixgrouptree");
#endif
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");
    previewdatacenter::fill();

    QDialog form;
    form.resize(420, 460);
    auto *layout = new QVBoxLayout(&form);
    auto *tree = new MatrixGroupTree(&form);
#ifdef PELKO_STORAGE_COPY
    tree->setStorageMode();
#endif
    layout->addWidget(tree);
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        std::fprintf(stderr, "the form did not become active\n");

    auto *view = tree->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
    view->expandAll();
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        if ((*it)->text(0) == QLatin1String("Camera Hall") ||
            (*it)->text(0) == QLatin1String("P2") || (*it)->text(0) == QLatin1String("P3"))
            (*it)->setCheckState(0, Qt::Checked);
    }
    tree->splitNumSmartChange();
    view->setFocus();

    QTimer::singleShot(1000, &form, [&] {
        grab(name + QStringLiteral("_checked.png"));
        view->collapseAll();
        tree->findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"))
            ->setText(QStringLiteral("cam"));
        tree->slotSearch();
        QTimer::singleShot(800, &form, [&] {
            grab(name + QStringLiteral("_search.png"));
            form.reject();
        });
    });
    return form.exec() == QDialog::Rejected ? 0 : 1;
}
