#pragma once

#include <modulehost/itoolview.h>

#include <QObject>
#include <QPointer>

class QWidget;

namespace PelkoCore {
namespace private_impl {
class MainMenuContainer;
}

// Turns menu choices into requests: show or close a tool view, change the
// language, open the about and system configuration dialogs or the handbook.
// One per process.
class ActionMngr : public QObject
{
    Q_OBJECT

public:
    static ActionMngr *instance();

    // Builds the menu bar on parent and connects the entries handled here.
    void createMenus(QWidget *parent);
    private_impl::MainMenuContainer *menus() const;

    // Where the handbook is looked for (the program directory's document folder).
    static QString handbookPath();

signals:
    void sigShowOneTab(MODULEHost::TABFLAG flag);
    void sigCloseOneTab(MODULEHost::TABFLAG flag);
    void sigLanguageChanged(QString lang);

public slots:
    void slotViewAction(bool checkFlag);
    void slotCnLangClicked();
    void slotUsLangClicked();
    void slotAboutClicked();
    void slotHandbookClicked();
    void slotSconfigClicked();
    void slotSetChecked(MODULEHost::TABFLAG flag);
    void slotSetUnChecked(MODULEHost::TABFLAG flag);

private:
    ActionMngr() = default;
    void setActionChecked(MODULEHost::TABFLAG flag, bool state);

    QPointer<private_impl::MainMenuContainer> m_menus;
};

} // namespace PelkoCore
