/*
 * Drives the notebook window's group combo box and grid header with simulated clicks and keys,
 * then checks the entry view's filter, sort and current row, and the titles the grid shows. Each
 * test builds its own small notebook and opens a window on it. The group choice is copied into the
 * settings view but is written to the file only on a later post. init drains errors reported
 * earlier, and cleanup fails any test that leaves one unread.
 */
#include "support/SmallNotebook.h"

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTest>

namespace groupColumn = store::schema::groups;
namespace settingColumn = store::schema::settings;

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

void clickTitle(DBGrid* grid)
{
    // Clicks five pixels into the first header section, half way down, so the title column header
    // is hit whatever its width.
    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
}

}  // namespace

// Choosing a group lists its entries; a click on the title column sorts.
class GroupChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void choosingAGroupListsItsEntries_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("filter");
        // The expected filter holds the group's id as quoted text; 生活 is id 2 and 学习 id 3, the
        // same ids the down-key test steps through.
        QTest::newRow("生活") << "生活" << QStringList{"菜谱", "旅行"} << "分组='2'";
        QTest::newRow("an empty group") << "学习" << QStringList{} << "分组='3'";
        // 全部 clears the filter instead of matching an id, which is why entries with no group
        // appear too.
        QTest::newRow("全部 lists every entry, also those of no group")
            << "全部" << QStringList{"周报", "Alpha计划", "会议记录", "菜谱", "旅行", "孤儿", "无组"} << "";
    }
    void choosingAGroupListsItsEntries()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, titles);
        QFETCH(QString, filter);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        testsupport::chooseFromList(window->DBLookupComboBox_fz, group);
        QCOMPARE(window->DBLookupComboBox_fz->text(), group);
        QCOMPARE(window->ADOTable_mjjx.filter(), filter);
        QCOMPARE(gridTitles(*window), titles);
        // Rows count from 1; an empty list has no current row and reports -1.
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), titles.isEmpty() ? -1 : 1);
        QVERIFY(window->isGroupView());
        // The choice is pending in the settings row until it is next posted.
        QCOMPARE(notebook.setting(settingColumn::kGroup).toInteger(), 1);
        // The settings view already holds the id of the group chosen in the groups view.
        QCOMPARE(window->ADOTable_chshh.asInteger(settingColumn::kGroup),
                 window->ADOTable_fz.asInteger(groupColumn::kId));
    }

    void theDownKeyStepsThroughTheGroups()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->DBLookupComboBox_fz->setFocus();
        // The third Down still gives 学习: at the last group the key stays put instead of wrapping.
        const QList<QPair<QString, int>> steps{{"生活", 2}, {"学习", 3}, {"学习", 3}};
        for (const auto& [name, id] : steps) {
            QTest::keyClick(window->DBLookupComboBox_fz, Qt::Key_Down);
            QCOMPARE(window->DBLookupComboBox_fz->text(), name);
            QCOMPARE(window->ADOTable_mjjx.filter(), QStringLiteral("分组='%1'").arg(id));
            QCOMPARE(window->ADOTable_chshh.asInteger(settingColumn::kGroup), id);
        }
        // Up goes back one group, to 生活, whose entries are then listed.
        QTest::keyClick(window->DBLookupComboBox_fz, Qt::Key_Up);
        QCOMPARE(gridTitles(*window), (QStringList{"菜谱", "旅行"}));
    }

    void choosingTheListedGroupAgainKeepsTheCurrentRow()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        // Choosing 工作, the group already listed, must not re-filter the view and reset the current
        // row to 1.
        window->ADOTable_mjjx.goToRow(3);
        testsupport::chooseFromList(window->DBLookupComboBox_fz, QStringLiteral("工作"));
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 3);
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("周一例会"));
    }

    void titleClicksSortUpDownUp()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        const QStringList ascending{"会议记录", "周报", "Alpha计划"};
        const QStringList descending{"Alpha计划", "周报", "会议记录"};
        // Each click flips between ASC and DESC, starting at ASC, and marks the title caption with
        // the matching arrow; after every sort the first row is current.
        const QList<std::tuple<QString, QString, QStringList>> clicks{
            {"标题 ASC", "标题 ▲", ascending}, {"标题 DESC", "标题 ▼", descending}, {"标题 ASC", "标题 ▲", ascending}};
        for (const auto& [sort, caption, titles] : clicks) {
            clickTitle(window->DBGrid_bg);
            QCOMPARE(window->ADOTable_mjjx.sort(), sort);
            QCOMPARE(window->DBGrid_bg->columnTitle(0), caption);
            QCOMPARE(gridTitles(*window), titles);
            QCOMPARE(window->ADOTable_mjjx.rowNumber(), 1);
        }
    }

    void aTitleClickStoresAChangeTypedInTheEditorFirst()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->ADOTable_mjjx.goToRow(2);  // Alpha计划
        window->DBMemo_nr->setFocus();
        window->DBMemo_nr->moveCursor(QTextCursor::End);
        // The change is only typed, not posted, when the header is clicked; the sort must post it
        // before reordering, which leaves the view in Browse.
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("，第二阶段"));
        clickTitle(window->DBGrid_bg);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = 'Alpha计划'")).toText(),
                 QStringLiteral("第一阶段，第二阶段"));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
    }
};

MJJX_TEST(GroupChoiceTest)
#include "GroupChoiceTest.moc"
