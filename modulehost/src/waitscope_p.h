#pragma once

#include <uiparts/waitdialog.h>

#include <QString>

namespace MODULEHost {

// The workspace's one wait around blocking work: shows the process-wide wait
// dialog with a title for the life of the object, or until close(), when no
// one else showed it already; only the scope that showed it hides it again.
// Close it before a message box of the same path. Every part of the workspace
// library reaches this header (the folder is on their include path).
class WaitScope
{
public:
    explicit WaitScope(const QString &title)
    {
        UI_PARTS::WaitDialog *wait = UI_PARTS::WaitDialog::instance();
        wait->setTitle(title);
        m_shown = wait->showWaitDialog(QString());
    }
    ~WaitScope() { close(); }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

    void close()
    {
        if (m_shown)
            UI_PARTS::WaitDialog::instance()->closeWaitDialog();
        m_shown = false;
    }

private:
    bool m_shown = false;
};

} // namespace MODULEHost
