#pragma once

// The form the X86 server dialogs of both modules (decoder and storage) share:
// a centred title over a 25-pixel gap, the field rows, and Save and Cancel at
// the foot, styled by the client's style sheet through boolean properties.

#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringList>

#include <initializer_list>

namespace ServerDialogForm {

inline QSize fieldSize()
{
    return QSize(225, 26);
}

// A right-aligned label of the given width, 26 pixels high; width 0 leaves
// the width to the layout.
inline QLabel *makeLabel(QWidget *parent, const char *name, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (width > 0)
        label->setFixedSize(width, 26);
    else
        label->setFixedHeight(26);
    label->setProperty("pelko_grayYaHei", true);
    return label;
}

// A field of the form's size; maxLength 0 keeps the line edit's own.
inline QLineEdit *makeEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedSize(fieldSize());
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

inline COMMONUSELIB::IpAddressFrame *makeIpFrame(QWidget *parent)
{
    auto *frame = new COMMONUSELIB::IpAddressFrame(parent);
    frame->setObjectName(QStringLiteral("ipFrame"));
    frame->setFixedHeight(26);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    frame->setFocusPolicy(Qt::NoFocus);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setProperty("pelko_ipBox", true);
    return frame;
}

// The type box: locked on the first of the server models (names, not texts
// to translate).
inline QComboBox *makeTypeBox(QWidget *parent, const QStringList &models)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("serverType"));
    box->setFixedSize(fieldSize());
    box->setEnabled(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->addItems(models);
    box->setCurrentIndex(0);
    box->setProperty("whitecombobox", true);
    return box;
}

// One field row: a stretch (unless the field stretches itself), the label, a
// 10-pixel gap, the field and a 45-pixel margin.
inline QHBoxLayout *makeRow(QLabel *label, QWidget *field, bool leadingStretch)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    if (leadingStretch)
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(label);
    row->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(field);
    row->addItem(new QSpacerItem(45, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    return row;
}

// The dialog's frame around its field area `content`: the title bar with the
// centred label "title", the gap, the content, and "saveBt" (the default
// button) with "cancleBt". Frameless over a translucent background.
struct Frame
{
    QLabel *title = nullptr;
    QPushButton *saveBt = nullptr;
    QPushButton *cancleBt = nullptr;

    Frame(QDialog *dialog, QWidget *content)
    {
        auto *grid = new QGridLayout(dialog);
        grid->setObjectName(QStringLiteral("gridLayout"));
        grid->setSpacing(0);
        grid->setContentsMargins(0, 0, 0, 0);

        auto *titleWidget = new QWidget(dialog);
        titleWidget->setObjectName(QStringLiteral("widget_title"));
        titleWidget->setFixedHeight(35);
        auto *titleGrid = new QGridLayout(titleWidget);
        titleGrid->setObjectName(QStringLiteral("gridLayout_2"));
        titleGrid->setSpacing(0);
        titleGrid->setContentsMargins(0, 0, 0, 0);
        title = new QLabel(titleWidget);
        title->setObjectName(QStringLiteral("title"));
        title->setFixedHeight(35);
        title->setAlignment(Qt::AlignCenter);
        title->setProperty("pelko_modifyServerTitle", true);
        titleGrid->addWidget(title, 0, 0);
        grid->addWidget(titleWidget, 0, 0);
        grid->addItem(new QSpacerItem(20, 25, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
        grid->addWidget(content, 2, 0);

        auto *bottom = new QWidget(dialog);
        bottom->setObjectName(QStringLiteral("widget_bottom"));
        auto *buttons = new QGridLayout(bottom);
        buttons->setObjectName(QStringLiteral("gridLayout_4"));
        buttons->setHorizontalSpacing(6);
        buttons->setVerticalSpacing(0);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->addItem(new QSpacerItem(147, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0,
                         0);
        saveBt = new QPushButton(bottom);
        saveBt->setObjectName(QStringLiteral("saveBt"));
        saveBt->setAutoDefault(false);
        saveBt->setDefault(true);
        cancleBt = new QPushButton(bottom);
        cancleBt->setObjectName(QStringLiteral("cancleBt"));
        for (QPushButton *button : {saveBt, cancleBt}) {
            button->setMinimumSize(75, 26);
            button->setProperty("pelko_blueButton", true);
        }
        buttons->addWidget(saveBt, 0, 1);
        buttons->addWidget(cancleBt, 0, 2);
        buttons->addItem(new QSpacerItem(39, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
        grid->addWidget(bottom, 3, 0);
        grid->setRowStretch(0, 2);
        grid->setRowStretch(1, 1);
        grid->setRowStretch(2, 5);
        grid->setRowStretch(3, 2);

        dialog->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        dialog->setAttribute(Qt::WA_TranslucentBackground);
        dialog->setProperty("pelko_whiteBodyWidget", true);
    }
};

} // namespace ServerDialogForm
