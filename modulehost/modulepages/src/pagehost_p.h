#pragma once

#include <QGridLayout>
#include <QWidget>

namespace MODULEHost {

// A module page host's only child is its page, which fills it: a grid without
// margins or spacing around it follows every size change of the host.
inline void fillHostWithPage(QWidget *host, QWidget *page)
{
    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page, 0, 0);
    host->setLayout(layout);
}

} // namespace MODULEHost
