/*
 * Checks how selected tree items become channel records and how the dialog lists and deletes a
 * cell's channels. Both widgets read the shared UserDataCache, which is filled once before the
 * first test and emptied after the last; each test builds its own widgets. The dialog deletes
 * nothing by itself: it asks in a message box, emits one request per channel, and drops a row when
 * slotDeleteChannelFromTable reports success for that guid. The tests play the receiver of those
 * requests, while a ModalResponder, given its answers beforehand, stands in for the operator at
 * the message boxes.
 */
#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>
#include <Pelko_digitalMatrix/cellchannelscheckdlg.h>

#include <Pelko_commonUseLib/messagebox.h>
#include <dialogtest.h>
#include <pelkodatacenter/userdatacache.h>
#include <uiparts/modalresponder.h>

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using COMMONUSELIB::MessageBox;
using dialogtest::field;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// Serves as a device name and as a channel name. Tags and an ampersand make any place that renders
// the name as HTML show a different text, which the comparisons then catch.
const QString MarkupName = QStringLiteral("<b>Gate</b> & <i>yard</i>");

RegionInfo area(const QString &guid, const QString &name)
{
    RegionInfo info;
    info.guid = guid;
    info.name = name;
    return info;
}

// Leaves the channel's device unset: the tree tests need area, guid and name, and the link to a
// device comes from the separate channel list.
RegionChannelInfo placement(const QString &areaGuid, const QString &channelGuid,
                            const QString &name)
{
    RegionChannelInfo info;
    info.regionGuid = areaGuid;
    info.channel.channelGuid = channelGuid;
    info.channel.channelName = name;
    return info;
}

// Leaves the channel name empty, so names expected in the dialog must come from the records handed
// to it, not from this list.
DeviceChancelInfo channel(const QString &guid, const QString &deviceGuid, int number)
{
    DeviceChancelInfo info;
    info.channelGuid = guid;
    info.deviceGuid = deviceGuid;
    info.channelNum = number;
    return info;
}

UDeviceInfo device(const QString &guid, const QString &name)
{
    UDeviceInfo info;
    info.guid = guid;
    info.name = name;
    return info;
}

CellChannelInfo cellChannel(const QString &guid, const QString &name, int position)
{
    CellChannelInfo info;
    info.channelGuid = guid;
    info.channelName = name;
    info.position = position;
    return info;
}

// What a tool tip shows, as plain text.
QString shownText(const QString &toolTip)
{
    // Reduces both forms of a tip to what the operator reads: a tip with escaped or tagged text is
    // rendered first, a plain one is compared as it is. Without this an escaped markup name would
    // not equal the name itself.
    return Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText()
                                        : toolTip;
}

// Finds an item by the guid kept in the user role of column 0. An empty channelGuid asks for the
// area item; the result is null when the area or the channel is not in the tree yet, which callers
// use to wait for the tree to fill.
QTreeWidgetItem *findItem(QTreeWidget *tree, const QString &areaGuid, const QString &channelGuid)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() != areaGuid)
            continue;
        if (channelGuid.isEmpty())
            return item;
        for (int c = 0; c < item->childCount(); ++c) {
            if (item->child(c)->data(0, Qt::UserRole).toString() == channelGuid)
                return item->child(c);
        }
    }
    return nullptr;
}

} // namespace

// The area tree that picks a cell's channels and the dialog that lists and
// deletes them, over the data center's cache:
//   area a1 "North": c1 "front", c2 "back", c3 "side"
//   area a2 "South": c3 "side", c4 "gate cam"
//   devices d1 "Gate" (c1, c2), d2 with a name holding markup (c3, c4)
class tst_CellChannelPicking : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void treeSelectsManyAndDragsOnly();
    void selectionBecomesChannelRecords_data();
    void selectionBecomesChannelRecords();

    void dialogListsChannelsWithTheirDevices();
    void deleteAsksThenRequestsTheCheckedChannels();
    void deleteWithoutACheckedRowAsksForOne();
    void clearKeepsTheRowWhoseDeletionFails();
    void cancelSendsNothingAndEmptyDialogIgnoresButtons();
    void quitAndCloseReject_data();
    void quitAndCloseReject();

private:
    QList<CellChannelInfo> threeChannels() const;
};

void tst_CellChannelPicking::initTestCase()
{
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_region_info({area(QStringLiteral("a1"), QStringLiteral("North")),
                                area(QStringLiteral("a2"), QStringLiteral("South"))});
    // c3 is placed in both areas on purpose: the rows about shared channels need one guid
    // reachable through two different tree items.
    cache->setList_region_channel_info(
        {placement(QStringLiteral("a1"), QStringLiteral("c1"), QStringLiteral("front")),
         placement(QStringLiteral("a1"), QStringLiteral("c2"), QStringLiteral("back")),
         placement(QStringLiteral("a1"), QStringLiteral("c3"), QStringLiteral("side")),
         placement(QStringLiteral("a2"), QStringLiteral("c3"), QStringLiteral("side")),
         placement(QStringLiteral("a2"), QStringLiteral("c4"), QStringLiteral("gate cam"))});
    cache->setList_device_info({device(QStringLiteral("d1"), QStringLiteral("Gate")),
                                device(QStringLiteral("d2"), MarkupName)});
    cache->setList_device_channel_info({channel(QStringLiteral("c1"), QStringLiteral("d1"), 1),
                                        channel(QStringLiteral("c2"), QStringLiteral("d1"), 2),
                                        channel(QStringLiteral("c3"), QStringLiteral("d2"), 1),
                                        channel(QStringLiteral("c4"), QStringLiteral("d2"), 2)});
}

// The cache is a singleton that outlives the test object, so the four lists are emptied
// explicitly.
void tst_CellChannelPicking::cleanupTestCase()
{
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_region_info({});
    cache->setList_region_channel_info({});
    cache->setList_device_info({});
    cache->setList_device_channel_info({});
}

// c3 carries the markup name here although the cache calls it "side", so the dialog test can tell
// a name taken from the record from one looked up in the cache.
QList<CellChannelInfo> tst_CellChannelPicking::threeChannels() const
{
    return {cellChannel(QStringLiteral("c1"), QStringLiteral("front"), 0),
            cellChannel(QStringLiteral("c2"), QStringLiteral("back"), 1),
            cellChannel(QStringLiteral("c3"), MarkupName, 2)};
}

// Extended selection allows several channels to be picked for one drag, and DragOnly keeps the
// tree from accepting drops. The margins are in the order left, top, right, bottom.
void tst_CellChannelPicking::treeSelectsManyAndDragsOnly()
{
    AreaTreeForMatrixConfig tree;
    QTreeWidget *widget = tree.getTreeWidget();
    QCOMPARE(widget->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(widget->dragDropMode(), QAbstractItemView::DragOnly);
    QCOMPARE(tree.layout()->contentsMargins(), QMargins(2, 5, 1, 1));
}

// The expected records encode three rules: an area stands for all its channels, a channel guid is
// taken once, and positions are numbered from 0 in the order the channels are taken.
void tst_CellChannelPicking::selectionBecomesChannelRecords_data()
{
    // Items to select, in order: "a1" an area, "a1/c2" a channel of it.
    QTest::addColumn<QStringList>("selected");
    // The records as "area/channel/name/position".
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("areaSelected");
    QTest::newRow("nothing") << QStringList() << QStringList() << false;
    QTest::newRow("one channel") << QStringList{"a2/c4"} << QStringList{"a2/c4/gate cam/0"}
                                 << false;
    // The area already brings c1, c2 and c3, so the separately selected c2 adds no fourth record.
    QTest::newRow("an area and one of its channels")
        << QStringList{"a1", "a1/c2"}
        << QStringList{"a1/c1/front/0", "a1/c2/back/1", "a1/c3/side/2"} << true;
    // The same items in the other order: c2 comes first and takes position 0, then the area adds
    // only c1 and c3 at positions 1 and 2.
    QTest::newRow("a channel, then its area")
        << QStringList{"a1/c2", "a1"}
        << QStringList{"a1/c2/back/0", "a1/c1/front/1", "a1/c3/side/2"} << true;
    // a2 is selected first and claims c3, so a1 contributes only c1 and c2, and c3 keeps a2 as its
    // area.
    QTest::newRow("two areas sharing a channel")
        << QStringList{"a2", "a1"}
        << QStringList{"a2/c3/side/0", "a2/c4/gate cam/1", "a1/c1/front/2", "a1/c2/back/3"} << true;
    // Two different tree items, one guid: the first selected wins and the area flag stays false,
    // since no area item itself is selected.
    QTest::newRow("one channel through two areas")
        << QStringList{"a1/c3", "a2/c3"} << QStringList{"a1/c3/side/0"} << false;
}

void tst_CellChannelPicking::selectionBecomesChannelRecords()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, records);
    QFETCH(bool, areaSelected);
    AreaTreeForMatrixConfig tree;
    tree.show();
    QTreeWidget *widget = tree.getTreeWidget();
    // The tree need not be filled as soon as it is shown, so this polls until it is enabled and
    // a2/c4, the last placement, has its item.
    QTRY_VERIFY(tree.isEnabled() && findItem(widget, QStringLiteral("a2"), QStringLiteral("c4")));
    for (const QString &path : selected) {
        const QStringList parts = path.split(QLatin1Char('/'));
        // For a path without a slash, value(1) gives an empty string instead of failing, and
        // findItem takes that as a request for the area item.
        QTreeWidgetItem *item = findItem(widget, parts[0], parts.value(1));
        QVERIFY2(item, qPrintable(path));
        // Items are selected one at a time in the order of the row, because the expected positions
        // depend on that order.
        item->setSelected(true);
    }
    // Starts as the opposite of the expected value, so the comparison fails if getSelectedChannels
    // leaves the flag untouched.
    bool areaFlag = !areaSelected;
    QStringList got;
    for (const CellChannelInfo &info : tree.getSelectedChannels(&areaFlag))
        got << QStringLiteral("%1/%2/%3/%4")
                   .arg(info.areaGuid, info.channelGuid, info.channelName)
                   .arg(info.position);
    QCOMPARE(got, records);
    QCOMPARE(areaFlag, areaSelected);
}

void tst_CellChannelPicking::dialogListsChannelsWithTheirDevices()
{
    CellChannelsCheckDlg dialog;
    QCOMPARE(dialog.size(), QSize(400, 447));
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Cell Channels Check"));
    auto *table = field<CellChannelsTableWt>(dialog, "tableWidget");
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Channel Name"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Device Name"));
    // A first list is loaded only to be replaced: three rows after the second call prove that c4
    // was dropped and not kept above them.
    dialog.setCellChannels({cellChannel(QStringLiteral("c4"), QStringLiteral("old"), 0)});
    dialog.setCellChannels(threeChannels());
    QCOMPARE(table->rowCount(), 3);
    const QStringList keys = {"c1", "c2", "c3"};
    const QStringList channels = {"front", "back", MarkupName};
    // Each device name is reached through two guids: c1 and c2 lead to d1, "Gate", and c3 leads to
    // d2, whose name holds markup.
    const QStringList devices = {"Gate", "Gate", MarkupName};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(table->getRowKeyValue(row), keys[row]);
        QCOMPARE(table->item(row, 1)->text(), channels[row]);
        QCOMPARE(table->item(row, 2)->text(), devices[row]);
        QCOMPARE(shownText(table->item(row, 1)->toolTip()), channels[row]);
        QCOMPARE(shownText(table->item(row, 2)->toolTip()), devices[row]);
    }
}

// The handler answers success at once, inside the emit, so a row disappears while the dialog is
// still working through the checked channels. Both requests must still go out.
void tst_CellChannelPicking::deleteAsksThenRequestsTheCheckedChannels()
{
    CellChannelsCheckDlg dialog;
    dialog.setCellChannels(threeChannels());
    auto *table = field<CellChannelsTableWt>(dialog, "tableWidget");
    connect(&dialog, &CellChannelsCheckDlg::signalDeleteChannelFromCell, &dialog,
            [&dialog](const QString &guid) { dialog.slotDeleteChannelFromTable(guid, true); });
    QSignalSpy requested(&dialog, &CellChannelsCheckDlg::signalDeleteChannelFromCell);
    // c3 is checked before c1, yet the requests are expected as c1, c3: table order counts, not
    // the order of checking.
    table->setCheckedByKeyValue(QStringLiteral("c3"));
    table->setCheckedByKeyValue(QStringLiteral("c1"));
    ModalResponder responder;
    // The answer is queued before the slot runs, because the box opens and is answered within that
    // call.
    responder.pushAnswer(MessageBox::Ok);
    dialog.slotDeleteChannelsBtClicked();
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().text, QStringLiteral("Make sure delete select channels from cell?"));
    QCOMPARE(responder.last().buttons, int(MessageBox::Ok | MessageBox::Cancel));
    QCOMPARE(requested.count(), 2);
    QCOMPARE(requested[0].at(0).toString(), QStringLiteral("c1"));
    QCOMPARE(requested[1].at(0).toString(), QStringLiteral("c3"));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->getRowKeyValue(0), QStringLiteral("c2"));
}

void tst_CellChannelPicking::deleteWithoutACheckedRowAsksForOne()
{
    CellChannelsCheckDlg dialog;
    dialog.setCellChannels(threeChannels());
    QSignalSpy requested(&dialog, &CellChannelsCheckDlg::signalDeleteChannelFromCell);
    ModalResponder responder;
    responder.pushAnswer(MessageBox::Ok);
    // A real click is used here instead of calling the slot, which also covers the button's
    // connection.
    QTest::mouseClick(field<QPushButton>(dialog, "deleteChannelsBt"), Qt::LeftButton);
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, QStringLiteral("Please seclect channels to delete!"));
    QCOMPARE(responder.last().buttons, int(MessageBox::Ok));
    QCOMPARE(requested.count(), 0);
}

void tst_CellChannelPicking::clearKeepsTheRowWhoseDeletionFails()
{
    CellChannelsCheckDlg dialog;
    dialog.setCellChannels(threeChannels());
    auto *table = field<CellChannelsTableWt>(dialog, "tableWidget");
    QStringList requested;
    // Plays a receiver that fails for c2 alone. The guids are recorded first, so the list shows
    // which requests were made whatever their outcome.
    connect(&dialog, &CellChannelsCheckDlg::signalDeleteChannelFromCell, &dialog,
            [&](const QString &guid) {
                requested << guid;
                dialog.slotDeleteChannelFromTable(guid, guid != QLatin1String("c2"));
            });
    ModalResponder responder;
    // Two boxes are expected: the question before clearing, then the report of the one failed
    // deletion.
    responder.pushAnswers({MessageBox::Ok, MessageBox::Ok});
    QTest::mouseClick(field<QPushButton>(dialog, "clearChannelsBt"), Qt::LeftButton);
    // c3 is still requested after c2 fails, so one failure does not end the clearing; only the c2
    // row remains.
    QCOMPARE(requested, QStringList({"c1", "c2", "c3"}));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->getRowKeyValue(0), QStringLiteral("c2"));
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].text, QStringLiteral("Make sure clear channels from cell?"));
    QCOMPARE(boxes[1].text, QStringLiteral("Delete channel from cell fail!"));
    QCOMPARE(boxes[1].title, QStringLiteral("Prompt"));
}

void tst_CellChannelPicking::cancelSendsNothingAndEmptyDialogIgnoresButtons()
{
    CellChannelsCheckDlg dialog;
    dialog.setCellChannels(threeChannels());
    // With c2 checked, the delete slot gets as far as its question instead of stopping at the
    // request to select a channel.
    field<CellChannelsTableWt>(dialog, "tableWidget")->setCheckedByKeyValue(QStringLiteral("c2"));
    QSignalSpy requested(&dialog, &CellChannelsCheckDlg::signalDeleteChannelFromCell);
    ModalResponder responder;
    responder.setDefaultAnswer(MessageBox::Cancel);
    dialog.slotDeleteChannelsBtClicked();
    dialog.slotClearChannelsBtClicked();
    QCOMPARE(responder.count(), 2);
    QCOMPARE(requested.count(), 0);

    responder.clear();
    // With no rows at all, both slots return without a box. That differs from a filled table with
    // nothing checked, where deletion prompts for a selection.
    dialog.setCellChannels({});
    dialog.slotDeleteChannelsBtClicked();
    dialog.slotClearChannelsBtClicked();
    QCOMPARE(responder.count(), 0);
    QCOMPARE(requested.count(), 0);
}

void tst_CellChannelPicking::quitAndCloseReject_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Quit") << "quitBt";
    QTest::newRow("close") << "closeBt";
}

void tst_CellChannelPicking::quitAndCloseReject()
{
    QFETCH(QString, button);
    CellChannelsCheckDlg dialog;
    dialog.show();
    // The byte array made by toLatin1 lives until the end of this whole statement, so the pointer
    // passed to field stays valid during the lookup.
    QTest::mouseClick(field<QPushButton>(dialog, button.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

// Supplies main with a QApplication, which the widgets need; the moc include below is required
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_CellChannelPicking)
#include "tst_cellchannelpicking.moc"
