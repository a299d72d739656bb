/*
 * Checks the widget tree that WinStorageConfigPageForm builds on a plain QWidget, without the page
 * class that would normally use it. Each test makes a new page and form and calls setupUi first,
 * because the form's widget pointers are read right after it. The layout and style tests then call
 * decorate, which changes some of what setupUi left. Only the layout test shows the page, since
 * its heights depend on a finished layout.
 */
#include <Pelko_storage/winstorageconfigpageform.h>

#include <Pelko_storage/servertablewdt.h>
#include <Pelko_storage/storageserverbutton.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace PELKO_STORAGE_MODULE;

// The form of the Windows storage page.
class tst_WinStorageConfigPageForm : public QObject
{
    Q_OBJECT
private slots:
    void buildsTheNamedTree();
    void barsKeepTheirHeightsAtAnySize_data();
    void barsKeepTheirHeightsAtAnySize();
    void decorateSetsTheStyleHooks();
};

void tst_WinStorageConfigPageForm::buildsTheNamedTree()
{
    QWidget page;
    WinStorageConfigPageForm form;
    form.setupUi(&page);
    QCOMPARE(page.objectName(), QStringLiteral("PELKO_STORAGE_MODULE__WinStorageConfigPage"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    // The lookup needs both the type and the object name to match, and comparing pointers proves
    // that the form's member is that same child of the page.
    QCOMPARE(page.findChild<ButtonScrollWidget *>(QStringLiteral("_serverButtonWdt")),
             form._serverButtonWdt);
    QCOMPARE(page.findChild<ServerTableWdt *>(QStringLiteral("_sourceTableWidget")),
             form._sourceTableWidget);
    QCOMPARE(form._addServerBtn->text(), QStringLiteral("Add Server"));
    QCOMPARE(form._addServerBtn->width(), 130);
    QCOMPARE(form._importSourceBtn->text(), QStringLiteral("Import"));
    QCOMPARE(form._deleteSourceBtn->text(), QStringLiteral("Delete"));
    QCOMPARE(form._errorContent->text(), QStringLiteral("Server not connected"));
    QCOMPARE(form._channelcount->text(), QStringLiteral("channel Count:"));
    QCOMPARE(form._channelcountshow->text(), QStringLiteral("36"));
    QCOMPARE(form._editServerBtn->toolTip(), QStringLiteral("Edit server"));
    QCOMPARE(form._deleteServerBtn->toolTip(), QStringLiteral("Delete server"));
    for (QPushButton *button :
         {form._connectStorageServce, form._editServerBtn, form._deleteServerBtn}) {
        QVERIFY(button->text().isEmpty());
        // Equal minimum and maximum sizes pin the button at 31 by 26, whatever room a layout
        // offers.
        QCOMPARE(button->minimumSize(), QSize(31, 26));
        QCOMPARE(button->maximumSize(), QSize(31, 26));
    }
    QVERIFY(form._normalIcon->text().isEmpty());
    QVERIFY(form._errorIcon->text().isEmpty());
    QCOMPARE(form._sourceTableWidget->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void tst_WinStorageConfigPageForm::barsKeepTheirHeightsAtAnySize_data()
{
    // The column name and type must match the QFETCH in the test of the same name without "_data".
    QTest::addColumn<QSize>("size");
    QTest::newRow("the form's own") << QSize(798, 556);
    QTest::newRow("large") << QSize(1400, 900);
    QTest::newRow("small") << QSize(500, 300);
}

void tst_WinStorageConfigPageForm::barsKeepTheirHeightsAtAnySize()
{
    QFETCH(QSize, size);
    QWidget page;
    WinStorageConfigPageForm form;
    form.setupUi(&page);
    form.decorate();
    // Resizing after setupUi and decorate makes the row's size the last one set.
    page.resize(size);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(form._titleWdt->height(), 30);
    QCOMPARE(form._controlWdt->height(), 45);
    // QRect::bottom() is top + height - 1, so a bar flush with the lower edge of a 556 high page
    // ends at 555. The table below then gets 556 - 130 = 426, and 170 in the 300 high row.
    QCOMPARE(form._controlWdt->geometry().bottom(), page.height() - 1);
    // The table takes what the bars, the margins, the spacer, the button row
    // and the bottom line leave.
    QCOMPARE(form._sourceTableWidget->height(), page.height() - 15 - 30 - 4 - 35 - 1 - 45);
}

void tst_WinStorageConfigPageForm::decorateSetsTheStyleHooks()
{
    QWidget page;
    WinStorageConfigPageForm form;
    form.setupUi(&page);
    form.decorate();
    const QList<QPair<QWidget *, const char *>> hooks = {
        {form._connectStorageServce, "connectStatus"},
        {form._addServerBtn, "storageAddServerBtn"},
        {form._editServerBtn, "storageEditServerBtn"},
        {form._deleteServerBtn, "storageDeleteServerBtn"},
        {form._controlWdt, "storageControlWdt"},
        {form.channelWdt, "storageChannelWdt"},
        {form._normalIcon, "storageSereverNormalIcon"},
        {form._errorIcon, "storageSereverErrorIcon"},
        {form._sourceTableWidget, "PelkoTableWidget"},
        {form._importSourceBtn, "shortButton"},
        {form._deleteSourceBtn, "shortButton"},
        {form._errorContent, "whitetextlabel"},
        {form._channelcount, "whitetextlabel"},
        {form._channelcountshow, "whitetextlabel"},
        {form._bottomWdt, "bottomwidget"}};
    // An unset property reads as an invalid QVariant, whose toBool() is false, so a missing hook
    // fails and its name is printed.
    for (const auto &hook : hooks)
        QVERIFY2(hook.first->property(hook.second).toBool(), hook.second);
    // setupUi leaves "36" here, so "0" shows that decorate replaced the text.
    QCOMPARE(form._channelcountshow->text(), QStringLiteral("0"));
    QCOMPARE(form.widget_4->width(), 110);
}

QTEST_MAIN(tst_WinStorageConfigPageForm)
#include "tst_winstorageconfigpageform.moc"
