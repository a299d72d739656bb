// Shows the storage module's copy of the shared input widgets (search edit,
// interval box, channel tree) in the client's style and saves a screenshot:
//   inputwidgets_preview <output folder> [zh_cn]
// writes inputwidgets.png (whole screen; run under a real or virtual X
// server). With "zh_cn" the module installs its own Chinese catalog.
#include "customsearchedit.h"
#include "ispinbox.h"
#include "serversetuptreeitem.h"
#include "storagepreview.h"

#include <dialogtest.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

using namespace PELKO_STORAGE_MODULE;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator clientTranslation;
    const QString out = dialogtest::startPreview(argc, argv, clientTranslation);
    PelkoToolExt::PelkoToolManager tools;
    startStoragePreview(tools, argc, argv);

    QDialog form;
    form.resize(360, 420);
    auto *layout = new QVBoxLayout(&form);
    auto *hint = new CustomSearchEdit(&form);
    auto *typed = new CustomSearchEdit(&form);
    auto *interval = new ISpinBox(&form);
    interval->setRange(10, 100);
    interval->setValue(30);
    interval->setSuffix(QStringLiteral(" s"));
    auto *tree = new QTreeWidget(&form);
    tree->setHeaderHidden(true);
    const QStringList names{QStringLiteral("Gate 1"), QStringLiteral("北门 2"),
                            QStringLiteral("Hall 3")};
    auto *area = new ServerSetupTreeItem(tree, {QStringLiteral("Area 1")});
    area->setNodeType(0);
    for (int i = 0; i < names.size(); ++i) {
        auto *channel = new ServerSetupTreeItem(area, {names[i]});
        channel->setNodeType(1);
        channel->setChannelNumber(i + 1);
        channel->setCheckState(0, i == 1 ? Qt::Checked : Qt::Unchecked);
    }
    tree->expandAll();
    for (QWidget *widget : {static_cast<QWidget *>(hint), static_cast<QWidget *>(typed),
                            static_cast<QWidget *>(interval), static_cast<QWidget *>(tree)})
        layout->addWidget(widget);

    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        std::fprintf(stderr, "the form did not become active\n");
    typed->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(typed, QStringLiteral("KX5"));
    dialogtest::shootAndClose(form, out + QStringLiteral("/inputwidgets.png"));
    return form.exec() == QDialog::Rejected ? 0 : 1;
}
