/*
 * Builds one row, 35 pixels high, with an Import and a Delete button and passes their clicks on as
 * signals of the widget. Nothing is imported or deleted here: the owner connects to the signals
 * and acts on its channel table. The constructor does all the work, and the buttons and the layout
 * go with the widget, their Qt parent.
 */
#include <Pelko_storage/channeloperbuttonswt.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QVariant>

namespace PELKO_STORAGE_MODULE {

ChannelOperButtonsWt::ChannelOperButtonsWt(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__ChannelOperButtonsWt"));
    setWindowTitle(QStringLiteral("ChannelOperButtonsWt"));
    resize(569, 35);
    setFixedHeight(35);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(6);
    // With 5 pixels above and 4 below, the fixed height of 35 leaves 26, exactly the height of the
    // buttons.
    row->setContentsMargins(0, 5, 0, 4);
    row->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto button = [this, row](const char *name, const QString &text, const char *icon) {
        auto *made = new QPushButton(text, this);
        made->setObjectName(QLatin1String(name));
        made->setMinimumSize(84, 26);
        made->setMaximumSize(85, 26);
        made->setProperty("pelko_shortButton", true);
        made->setIcon(QIcon(QLatin1String(icon)));
        row->addWidget(made);
        return made;
    };
    m_importChannelBt =
        button("importChannelBt", tr("Import"),
               "./config/qss/style_1/images/storageconfig_importsourceBtn_icon.png");
    m_deleteChannelBt =
        button("deleteChannelBt", tr("Delete"),
               "./config/qss/style_1/images/storageconfig_deletesourceBtn_icon.png");
    // This spacer takes the spare width, so the buttons stay together at the left.
    row->addSpacerItem(new QSpacerItem(357, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    connect(m_importChannelBt, &QPushButton::clicked, this,
            &ChannelOperButtonsWt::signalImportChannelBtClicked);
    connect(m_deleteChannelBt, &QPushButton::clicked, this,
            &ChannelOperButtonsWt::signalDeleteChannelBtClicked);
}

ChannelOperButtonsWt::~ChannelOperButtonsWt() = default;

} // namespace PELKO_STORAGE_MODULE
