#pragma once

#include <Pelko_storage/pelko_storage_global.h>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace PELKO_STORAGE_MODULE {

class ButtonScrollWidget;
class ServerTableWdt;

// The form of the Windows storage page: the title row with the server strip
// and the add button, the resource area with its Import and Delete buttons
// and the resource table, and the bottom bar with the connection state, the
// channel count and the server buttons. The title row keeps 30 pixels and the
// bottom bar 45 at any size; the table takes the rest. All look beyond sizes
// and texts comes from the global style sheet, by object name and by the
// properties decorate() sets.
class PELKO_STORAGE_EXPORT WinStorageConfigPageForm
{
public:
    // Builds the widget tree on the page, then retranslateUi().
    void setupUi(QWidget *page);
    // Texts under the page's context; the server buttons and the state
    // labels have none.
    void retranslateUi(QWidget *page);
    // What the page adds after the form: the style properties, the three
    // icons, the channel count "0" and the server buttons' width.
    void decorate();

    QGridLayout *gridLayout_5 = nullptr;
    QWidget *_titleWdt = nullptr;
    ButtonScrollWidget *_serverButtonWdt = nullptr;
    QPushButton *_addServerBtn = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QWidget *tableWdt = nullptr;
    QWidget *channelWdt = nullptr;
    QPushButton *_importSourceBtn = nullptr;
    QPushButton *_deleteSourceBtn = nullptr;
    ServerTableWdt *_sourceTableWidget = nullptr;
    QWidget *_bottomWdt = nullptr;
    QWidget *_controlWdt = nullptr;
    QLabel *_normalIcon = nullptr;
    QLabel *_errorIcon = nullptr;
    QLabel *_errorContent = nullptr;
    QLabel *_channelcount = nullptr;
    QLabel *_channelcountshow = nullptr;
    QWidget *widget_4 = nullptr;
    QPushButton *_connectStorageServce = nullptr;
    QPushButton *_editServerBtn = nullptr;
    QPushButton *_deleteServerBtn = nullptr;
};

} // namespace PELKO_STORAGE_MODULE
