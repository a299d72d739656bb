/*
 * Builds the role page: role buttons in a control panel on the left, a tree of permissions and
 * areas on the right, with Save and Cancel below the tree. A role chosen in the panel goes by
 * signal straight to the tree, which loads that role's rights, and Save and Cancel are wired to
 * the tree too. What is left here is the layout, the reloading of the role buttons and the order
 * in which areas and role selection are refreshed.
 */
#include <modulehost/formuserroletabview.h>

#include <modulehost/formuserrolecontrolpanel.h>
#include <modulehost/formuserroletreewidget.h>
#include <modulehost/userinfonode.h>
#include <modulehost/usermanager.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace MODULEHost {

FormUserRoleTabView::FormUserRoleTabView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MODULEHost__FormUserRoleTabView"));
    resize(775, 455);
    setWindowTitle(QStringLiteral("Form"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(15, 10, 15, 10);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("widget_left_background"));
    left->setStyleSheet(QStringLiteral(
        "#widget_left_background{\nborder:none;\nborder:1px solid;\n\tborder-color: "
        "qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:1, stop:0 rgba(200, 200, 200, 255), "
        "stop:1 rgba(255, 255, 255, 255));\n}"));
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setObjectName(QStringLiteral("verticalLayout"));
    leftLayout->setSpacing(3);
    leftLayout->setContentsMargins(3, 3, 3, 3);
    m_panel = new FormUserRoleControlPanel(left);
    m_panel->setObjectName(QStringLiteral("widget_left_conctrl"));
    m_panel->setMinimumWidth(270);
    leftLayout->addWidget(m_panel);
    grid->addWidget(left, 0, 0);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget_right_background"));
    right->setStyleSheet(QStringLiteral(
        "#widget_right_background{\nbackground-color: rgb(255, 255, 255);\nborder:none;\n"
        "border:1px solid;\nborder-color: qlineargradient(spread:pad, x1:0, y1:0, x2:1, y2:1, "
        "stop:0 rgba(200, 200, 200, 255), stop:1 rgba(255, 255, 255, 255));\n}\n"));
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    rightLayout->setSpacing(3);
    rightLayout->setContentsMargins(25, 25, 3, 3);
    m_tree = new FormUserRoleTreeWidget(right);
    m_tree->setObjectName(QStringLiteral("treeWidget_right"));
    QFont treeFont = m_tree->font();
    treeFont.setPointSize(10);
    m_tree->setFont(treeFont);
    // The tree's constructor hides the header, so this label is not seen on the page.
    m_tree->setHeaderLabels({QStringLiteral("1")});
    // Dark text on the white tree: the client's style writes light text.
    m_tree->setStyleSheet(
        QStringLiteral("border:1px;\nborder-color: rgb(255, 255, 255);\nbackground-color: rgb(255, "
                       "255, 255);\ncolor: rgb(51, 51, 51);"));
    rightLayout->addWidget(m_tree);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->addStretch();
    auto *save = new QPushButton(tr("Save"), right);
    save->setObjectName(QStringLiteral("pushButton_Save"));
    auto *cancel = new QPushButton(tr("Cancel"), right);
    cancel->setObjectName(QStringLiteral("pushButton_Cancel"));
    for (QPushButton *button : {save, cancel}) {
        button->setMinimumSize(80, 30);
        button->setProperty("longButton", true);
        buttons->addWidget(button);
    }
    rightLayout->addLayout(buttons);
    grid->addWidget(right, 0, 1);
    // Spare width is shared 1 to 5 in favour of the tree, while the panel's minimum of 270 pixels
    // keeps the role buttons readable in a narrow window.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 5);

    connect(m_panel, &FormUserRoleControlPanel::signalRoleSelect, m_tree,
            &FormUserRoleTreeWidget::slot_user_shift_role);
    connect(m_panel, &FormUserRoleControlPanel::signalDeleteRole, this,
            &FormUserRoleTabView::slot_delete_role);
    connect(save, &QPushButton::clicked, m_tree, &FormUserRoleTreeWidget::slot_role_save);
    connect(cancel, &QPushButton::clicked, m_tree, &FormUserRoleTreeWidget::slot_role_not_save);
    m_panel->setTreeWidget(m_tree);
}

FormUserRoleTabView::~FormUserRoleTabView() = default;

FormUserRoleTabView *FormUserRoleTabView::instance()
{
    // The QPointer turns null when the page is destroyed, for instance together with a parent it
    // was placed in, so the next call builds a new page instead of returning a dangling pointer.
    static QPointer<FormUserRoleTabView> page;
    if (!page)
        page = new FormUserRoleTabView(nullptr);
    return page;
}

// The argument is not used: the whole button list is dropped and rebuilt from the roles the
// account core returns now.
void FormUserRoleTabView::reloadRoles(const QString &)
{
    m_panel->clearRoleButtons();
    const QString builtIn = builtInRoleGuid();
    for (const RoleInfo &role : DATACore::UserManagerCore::instance()->GetRole()) {
        // The built-in role gets no button, so it cannot be picked here and its rights cannot be
        // edited in the tree.
        if (role.guid != builtIn)
            m_panel->addOneRoleToUI(role);
    }
    // The user dialog holds its own radio list of roles, which is out of date now as well. It is
    // emptied here and filled again by the dialog's fillRoles.
    UserManager::instance()->clearRoleChoices();
}

void FormUserRoleTabView::refreshPage()
{
    // The areas come first: this call deletes the old area boxes and adds unticked ones, so ticks
    // set by an earlier role selection would be lost.
    m_tree->slot_get_all_region_to_ui();
    m_panel->setRoleSelect();
}

void FormUserRoleTabView::slot_delete_role(const QString &)
{
    // Whichever role was deleted, the tree unticks its boxes and forgets its current role.
    m_tree->slot_reset_role_premission();
}

} // namespace MODULEHost
