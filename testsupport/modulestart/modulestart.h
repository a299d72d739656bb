#pragma once

// What a test of the module libraries' start-up looks at: the process-wide
// objects under the application object, in their order of creation, the
// translators installed, and the calls sent to the server configuration
// stand-in.

#include <serversetup/serversetup_sim.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <string>
#include <vector>

namespace modulestart {

// How many objects of T are direct children of the application object.
template <typename T> int objectsOf()
{
    return qApp->findChildren<T *>(QString(), Qt::FindDirectChildrenOnly).size();
}

// The position among the application object's children: the order of creation.
template <typename T> int creationOrderOf()
{
    return qApp->children().indexOf(qApp->findChild<T *>(QString(), Qt::FindDirectChildrenOnly));
}

// The calls of that name ("store RegisterCallback"), oldest first.
inline std::vector<ServerSetupSim::Call> callsNamed(const std::string &name)
{
    std::vector<ServerSetupSim::Call> found;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
        if (call.name == name)
            found.push_back(call);
    }
    return found;
}

inline int countCalls(const std::string &name)
{
    return int(callsNamed(name).size());
}

// The names of the calls, oldest first.
inline std::vector<std::string> callNames()
{
    std::vector<std::string> names;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        names.push_back(call.name);
    return names;
}

// Counts the language changes the application object is told of while it
// lives: one per translator installed.
class LanguageChanges : public QObject
{
public:
    int count = 0;
    LanguageChanges() { qApp->installEventFilter(this); }
    ~LanguageChanges() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::LanguageChange;
        return false;
    }
};

} // namespace modulestart
