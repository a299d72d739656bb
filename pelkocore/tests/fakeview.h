/*
 * Stands in for real views in the tab tests. The one flag passed in gives the tab flag, the object
 * name and the texts, so flag 7 yields "view7" and "View 7".
 */
#pragma once

#include <modulehost/itoolview.h>

// A tool view that only reports its flag and names.
class FakeView : public MODULEHost::IToolView
{
    Q_OBJECT

public:
    explicit FakeView(int flag) : MODULEHost::IToolView(nullptr), m_flag(flag)
    {
        setObjectName(QStringLiteral("view%1").arg(flag));
    }

    QString displayName() const override { return QStringLiteral("View %1").arg(m_flag); }
    QString descriptionName() const override { return displayName(); }
    QString icon() const override { return QString(); }
    MODULEHost::TABFLAG tabFlag() const override { return MODULEHost::TABFLAG(m_flag); }

private:
    int m_flag;
};
