// The search edit, the spin box and the channel tree item that the
// digital-matrix and the storage modules build from one source: this test
// is built once for each module's copy (PELKO_MODULE_NAMESPACE names it).

#include "customsearchedit.h"
#include "ispinbox.h"
#include "serversetuptreeitem.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace PELKO_MODULE_NAMESPACE;

// The # operator turns its argument into text without expanding it, so two macros are needed.
// PELKO_EXPANDED_TEXT replaces the argument by its value first, then PELKO_TEXT quotes that. With
// PELKO_TEXT alone the string would read "PELKO_MODULE_NAMESPACE" instead of the namespace it
// stands for.
#define PELKO_TEXT(x) #x
#define PELKO_EXPANDED_TEXT(x) PELKO_TEXT(x)

namespace {

// Compared with the class name that moc records, which includes the namespace.
const char ModuleNamespace[] = PELKO_EXPANDED_TEXT(PELKO_MODULE_NAMESPACE);
const char GreyText[] = "color:rgb(100,100,100);";

// A shown, active window holding the widget under test and a line edit that
// takes the focus away from it.
template <typename W> struct FocusWindow
{
    // Must stay the first member: the initialisers of the next two pass its address as the parent.
    // The window also deletes both children, so a test that leaves early has nothing to free.
    QWidget window;
    W *widget = new W(&window);
    QLineEdit *other = new QLineEdit(&window);

    FocusWindow()
    {
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(widget);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
    }
    // Call this before either focus helper: a widget gets the keyboard focus only while its window
    // is active.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    void focusWidget()
    {
        // The focus is set from code rather than by a click, with the reason a click would give.
        // The check polls, since the focus change may need the event loop.
        widget->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }
    void focusOther()
    {
        other->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(other->hasFocus());
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own; the slot ending in _data supplies the rows
// for the slot of the same name.
class tst_ModuleInputWidgets : public QObject
{
    Q_OBJECT

private slots:
    void searchEditShowsTheGreyHintUntilTheFirstFocus();
    void searchEditAsksForASearchOnEachChangeAndOnLeaving();
    void hintSetFromCodeIsNoSearch();
    void searchEditTakesAtMostFifteenCharacters();

    void spinBoxTakesOnlyDigitsAndEditingKeys_data();
    void spinBoxTakesOnlyDigitsAndEditingKeys();
    void spinBoxReportsItsValueWhenLeft();

    void treeItemStartsEmpty();
    void treeItemKeepsTheLastValueAndHandsOutCopies();
};

void tst_ModuleInputWidgets::searchEditShowsTheGreyHintUntilTheFirstFocus()
{
    FocusWindow<CustomSearchEdit> form;
    QVERIFY(form.ready());
    CustomSearchEdit *edit = form.widget;
    // The class's own context is the one its module's catalog holds the
    // hint under.
    QCOMPARE(QString::fromLatin1(edit->metaObject()->className()),
             QString::fromLatin1(ModuleNamespace) + QStringLiteral("::CustomSearchEdit"));
    // Looking the hint up through the object uses the context checked above. The next line expects
    // the untranslated text, so the test runs with no catalog that translates it.
    QCOMPARE(CustomSearchEdit::hintText(), edit->tr("Search ..."));
    QCOMPARE(edit->text(), QStringLiteral("Search ..."));
    QCOMPARE(edit->styleSheet(), QLatin1String(GreyText));
    QCOMPARE(edit->objectName(), QStringLiteral("SearchEdit"));
    QCOMPARE(edit->focusPolicy(), Qt::ClickFocus);
    // The hint stands in text() but does not count as something to search for.
    QVERIFY(edit->searchText().isEmpty());

    form.focusWidget();
    QVERIFY(edit->text().isEmpty());
    // Typed text in the client's own colour.
    QVERIFY(edit->styleSheet().isEmpty());

    form.focusOther();
    // The grey returns on leaving even though the field is now empty, so the colour depends on the
    // focus and not on whether the hint is shown.
    QCOMPARE(edit->styleSheet(), QLatin1String(GreyText));
    // The hint does not come back, nor is the text cleared a second time.
    edit->setText(QStringLiteral("ab"));
    form.focusWidget();
    QCOMPARE(edit->text(), QStringLiteral("ab"));
}

void tst_ModuleInputWidgets::searchEditAsksForASearchOnEachChangeAndOnLeaving()
{
    FocusWindow<CustomSearchEdit> form;
    QVERIFY(form.ready());
    form.focusWidget();
    // Both spies start after the first focus, so whatever the clearing of the hint emits is not
    // counted.
    QSignalSpy searches(form.widget, &CustomSearchEdit::sigDoSearch);
    QSignalSpy lost(form.widget, &CustomSearchEdit::sigLostFocus);

    QTest::keyClicks(form.widget, QStringLiteral("ab"));
    // One request for each changed text: "a", then "ab".
    QCOMPARE(searches.count(), 2);
    QCOMPARE(form.widget->searchText(), QStringLiteral("ab"));

    form.focusOther();
    // Leaving asks a third time although the text is still "ab".
    QCOMPARE(searches.count(), 3);
    QCOMPARE(form.widget->text(), QStringLiteral("ab"));
    // Leaving with text in the field is reported by sigDoSearch alone.
    QCOMPARE(lost.count(), 0);
}

void tst_ModuleInputWidgets::hintSetFromCodeIsNoSearch()
{
    // Never shown or focused, so this edit still holds its hint when the text is set.
    CustomSearchEdit edit;
    QSignalSpy searches(&edit, &CustomSearchEdit::sigDoSearch);
    edit.setText(QStringLiteral("gate"));
    QCOMPARE(searches.count(), 1);

    edit.setText(QStringLiteral("Search ..."));
    // Text equal to the hint emits nothing and leaves the last real search text in place, hence
    // "gate" below.
    QCOMPARE(searches.count(), 1);
    QCOMPARE(edit.searchText(), QStringLiteral("gate"));
}

void tst_ModuleInputWidgets::searchEditTakesAtMostFifteenCharacters()
{
    FocusWindow<CustomSearchEdit> form;
    QVERIFY(form.ready());
    form.focusWidget();
    // Sixteen letters are typed; the last one, p, is dropped from both the shown text and the
    // search text.
    QTest::keyClicks(form.widget, QStringLiteral("abcdefghijklmnop"));
    QCOMPARE(form.widget->text(), QStringLiteral("abcdefghijklmno"));
    QCOMPARE(form.widget->searchText(), QStringLiteral("abcdefghijklmno"));
}

void tst_ModuleInputWidgets::spinBoxTakesOnlyDigitsAndEditingKeys_data()
{
    QTest::addColumn<QString>("start"); // the box's text before the keys
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("text");

    // Keys that normally step a spin box; here they must leave 50 as it is.
    const QList<int> upAndDown{Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    QTest::newRow("3 then 0") << QString() << QList<int>{Qt::Key_3, Qt::Key_0} << "30";
    // The 0 typed into the empty box leaves no trace, so the 4 stands alone.
    QTest::newRow("no leading 0") << QString() << QList<int>{Qt::Key_0, Qt::Key_4} << "4";
    QTest::newRow("up and down") << "50" << upAndDown << "50";
    // Two steps left put the cursor before the 5. A Delete that was obeyed would leave "0".
    QTest::newRow("Delete") << "50" << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Delete}
                            << "50";
    QTest::newRow("signs, letters, Return")
        << "50" << QList<int>{Qt::Key_Minus, Qt::Key_Plus, Qt::Key_A, Qt::Key_Return} << "50";
    // The cursor keys do work: the 2 goes in before the 5 and gives 250.
    QTest::newRow("left, then a digit")
        << "50" << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_2} << "250";
    QTest::newRow("Backspace") << "50" << QList<int>{Qt::Key_Backspace} << "5";
    // When the text already begins with 0, the next key empties the box and is itself lost: 0 and
    // then 7 gives nothing, not 7.
    QTest::newRow("a leading 0 clears") << "0" << QList<int>{Qt::Key_7} << "";
    // Without that rule Backspace would turn "05" into "0".
    QTest::newRow("a leading 0 clears on Backspace") << "05" << QList<int>{Qt::Key_Backspace} << "";
}

void tst_ModuleInputWidgets::spinBoxTakesOnlyDigitsAndEditingKeys()
{
    QFETCH(QString, start);
    QFETCH(QList<int>, keys);
    QFETCH(QString, text);

    FocusWindow<ISpinBox> form;
    QVERIFY(form.ready());
    ISpinBox *box = form.widget;
    QCOMPARE(box->focusPolicy(), Qt::ClickFocus);
    // The range has to admit 250, the largest number a row expects.
    box->setRange(0, 500);
    form.focusWidget();
    auto *line = box->findChild<QLineEdit *>();
    QVERIFY(line);
    // The start text goes straight into the inner line edit, past the key handling under test,
    // which is how a row can begin with "05".
    line->setText(start);
    // Puts the cursor behind the text with nothing selected; a selection would be replaced by the
    // first digit typed.
    line->end(false);
    // The keys are sent to the box, not to its line edit.
    for (int key : keys)
        QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(box->text(), text);
}

void tst_ModuleInputWidgets::spinBoxReportsItsValueWhenLeft()
{
    FocusWindow<ISpinBox> form;
    QVERIFY(form.ready());
    form.widget->setRange(10, 100);
    form.widget->setSuffix(QStringLiteral(" s"));
    form.widget->setValue(45);
    QSignalSpy left(form.widget, &ISpinBox::sigFocusOut);
    form.focusWidget();
    form.focusOther();
    QCOMPARE(left.count(), 1);
    // The signal carries the number alone, without the " s" suffix that the box displays.
    QCOMPARE(left.at(0).at(0).toInt(), 45);
}

void tst_ModuleInputWidgets::treeItemStartsEmpty()
{
    // The tree owns the area and the area owns the channel, so the items are never deleted by
    // hand.
    QTreeWidget tree;
    auto *area = new ServerSetupTreeItem(&tree, {QStringLiteral("Area")});
    auto *channel = new ServerSetupTreeItem(area, {QStringLiteral("Gate 1")});
    for (ServerSetupTreeItem *item : {area, channel}) {
        // The items keep the standard type, so type() cannot tell them from plain tree items.
        QCOMPARE(item->type(), int(QTreeWidgetItem::Type));
        QCOMPARE(item->nodeType(), 0);
        QCOMPARE(item->channelNumber(), 0);
        QCOMPARE(item->devicePort(), 0);
        for (const QString &text :
             {item->deviceName(), item->channelName(), item->channelGuid(), item->deviceUser(),
              item->devicePassword(), item->deviceIp(), item->deviceNumber()})
            QVERIFY(text.isEmpty());
    }
    // The constructors do the inserting: a tree as parent gives a top-level item, an item as
    // parent gives a child.
    QCOMPARE(tree.topLevelItem(0), area);
    QCOMPARE(area->child(0), channel);
    QCOMPARE(channel->text(0), QStringLiteral("Gate 1"));
}

void tst_ModuleInputWidgets::treeItemKeepsTheLastValueAndHandsOutCopies()
{
    QTreeWidget tree;
    auto *area = new ServerSetupTreeItem(&tree, {QStringLiteral("Area")});
    auto *item = new ServerSetupTreeItem(area, {QStringLiteral("Gate 1")});
    // The order of both lists must match the setter calls below and the getters in the comparison.
    // The values within a list all differ, so two mixed-up fields would show.
    const QStringList first{"n", "c", "g", "u", "p", "10.0.0.1", "K1"};
    const QStringList last{"Gate", "Gate 1", "3f2a", "admin", "devpw", "10.0.0.2", "KX5"};
    for (const QStringList &values : {first, last}) {
        item->setDeviceName(values[0]);
        item->setChannelName(values[1]);
        item->setChannelGuid(values[2]);
        item->setDeviceUser(values[3]);
        item->setDevicePassword(values[4]);
        item->setDeviceIp(values[5]);
        item->setDeviceNumber(values[6]);
    }
    item->setNodeType(0);
    item->setNodeType(1);
    item->setChannelNumber(2);
    item->setChannelNumber(3);
    item->setDevicePort(8000);
    item->setDevicePort(8001);

    // Changing the returned string must not reach the item; the comparison below still expects
    // "Gate".
    QString name = item->deviceName();
    name.append(QStringLiteral(" changed"));
    QCOMPARE(QStringList({item->deviceName(), item->channelName(), item->channelGuid(),
                          item->deviceUser(), item->devicePassword(), item->deviceIp(),
                          item->deviceNumber()}),
             last);
    QCOMPARE(item->nodeType(), 1);
    QCOMPARE(item->channelNumber(), 3);
    QCOMPARE(item->devicePort(), 8001);
    // A tree tells a channel node by casting.
    QCOMPARE(static_cast<ServerSetupTreeItem *>(area->child(0))->nodeType(), 1);
}

QTEST_MAIN(tst_ModuleInputWidgets)
#include "tst_moduleinputwidgets.moc"
