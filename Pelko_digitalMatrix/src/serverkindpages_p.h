#pragma once

// The configuration tab of a module with two kinds of servers: a page per kind
// in a stack, and a picture hint in their place while no server is
// configured. The digital-matrix and the storage configuration pages both
// choose what they show this way.

#include "moduleshared_p.h"

#include <Pelko_commonUseLib/picturehintwidget.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QLayout>
#include <QStackedWidget>

namespace PELKO_MODULE_NAMESPACE {

// The hint of `type`, named "pictureHint", with Chinese pictures for a
// "zh_cn" interface and English ones otherwise, added to `page`'s layout.
inline COMMONUSELIB::PictureHintWidget *
addPictureHint(COMMONUSELIB::PictureHintWidget::PictureType type, QWidget *page)
{
    const bool chinese =
        PelkoToolExt::PelkoToolManager::instance()->uiLanguages() == QLatin1String("zh_cn");
    auto *hint =
        new COMMONUSELIB::PictureHintWidget(type,
                                            chinese ? COMMONUSELIB::PictureHintWidget::Chinese
                                                    : COMMONUSELIB::PictureHintWidget::English,
                                            page);
    hint->setObjectName(QStringLiteral("pictureHint"));
    if (page->layout())
        page->layout()->addWidget(hint);
    return hint;
}

// Either the hint or the stack, with no margins around it.
inline void setPictureHintShown(bool shown, COMMONUSELIB::PictureHintWidget *hint,
                                QStackedWidget *stack, QLayout *layout)
{
    hint->setVisible(shown);
    stack->setVisible(!shown);
    layout->setContentsMargins(0, 0, 0, 0);
}

// Kind 1 shows the stack's first page, kind 2 its second, any other the hint.
inline void showPageOfServerKind(int kind, COMMONUSELIB::PictureHintWidget *hint,
                                 QStackedWidget *stack, QLayout *layout)
{
    const bool known = kind == 1 || kind == 2;
    setPictureHintShown(!known, hint, stack, layout);
    if (known)
        stack->setCurrentIndex(kind - 1);
}

} // namespace PELKO_MODULE_NAMESPACE
