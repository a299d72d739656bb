#pragma once

// The channel source dialog of the X86 wall page as the operator drives it:
// channels or a view chosen, Set clicked through the dialog's window, the
// submission's wait running inside.

#include "grouptreesite.h"
#include "matrixgrouptree.h"

#include <Pelko_digitalMatrix/matrixviewtree.h>
#include <Pelko_digitalMatrix/setchannelsource.h>

#include <pelkodatacenter/usermanagercore.h>
#include <waitinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace x86sourcesite {

using PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree;
using PELKO_DIGITALMATRIX_MODULE::MatrixViewTree;
using PELKO_DIGITALMATRIX_MODULE::SetChannelSource;

// The view "Front" of the first stored channel, on 4 windows of monitor 1,
// chosen on a view page.
inline void showFrontView(MatrixViewTree *page)
{
    page->setMonitorIndex(1);
    auto *core = DATACore::UserManagerCore::instance();
    UViewChannelInfo placed;
    placed.viewGuid = QStringLiteral("v");
    placed.channel = core->getDevChannelInfo(core->GetDevice(QString()).first().guid).first();
    placed.position = 1;
    page->setViews({UViewInfo{QStringLiteral("v"), QStringLiteral("Front"), 4}}, {placed});
    auto *tree = page->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
    tree->setCurrentItem(grouptreesite::nodeNamed(tree, QStringLiteral("Front")));
}

// Cam 1 and Cam 2 checked on a group page for 4 windows, as fixed video or
// as a turn show; false when its tree never filled.
inline bool checkTwoCameras(MatrixGroupTree *page, bool turnShow = false)
{
    auto *tree = page->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
    if (!QTest::qWaitFor([tree] { return grouptreesite::nodeNamed(tree, "Cam 2") != nullptr; }))
        return false;
    for (const char *camera : {"Cam 1", "Cam 2"})
        grouptreesite::nodeNamed(tree, QLatin1String(camera))->setCheckState(0, Qt::Checked);
    page->findChild<QComboBox *>(QStringLiteral("_spliteCBox"))
        ->setCurrentText(QStringLiteral("4"));
    page->findChild<QCheckBox *>(QStringLiteral("_startCBox"))->setChecked(turnShow);
    return true;
}

// A handler for the dialog (UI_PARTS::ModalResponder::setDialogHandler):
// the cameras checked on the group page (the view page comes chosen), then
// Set clicked through the window; the submission, and the wait for it, run
// inside. `finished` counts the dialog's finished signals. `afterSet` runs
// once the submission returned, with the dialog, which may be up still.
inline std::function<int(QDialog *)>
setThroughTheDialog(int *finished, bool turnShow,
                    std::function<void(SetChannelSource *)> afterSet = nullptr)
{
    return [=](QDialog *dialog) {
        auto *source = qobject_cast<SetChannelSource *>(dialog);
        if (!source || !QTest::qWaitForWindowExposed(source) ||
            (source->groupPage()->isVisible() && !checkTwoCameras(source->groupPage(), turnShow))) {
            dialog->reject();
            return int(QDialog::Rejected);
        }
        QObject::connect(source, &SetChannelSource::sigSetGroupFinished,
                         [finished] { ++*finished; });
        QObject::connect(source, &SetChannelSource::sigSetViewFinished,
                         [finished] { ++*finished; });
        PelkoTest::clickThroughWindow(source->findChild<QPushButton *>(QStringLiteral("_setBtn")));
        if (afterSet)
            afterSet(source);
        return source->result();
    };
}

} // namespace x86sourcesite
