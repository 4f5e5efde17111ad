#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QTest>

namespace settingColumn = store::schema::settings;

namespace {

// What a new row is made by: the grid's Insert key, moving down past the last
// row, or typing into the editor or the grid while the list is empty.
enum class Way { InsertKey, DownPastTheEnd, TypingIntoTheEditor, TypingIntoTheGrid };

// Where the list stands when it is made: a group with entries, a group
// without, 全部, a search result with and without entries.
enum class List { Group, EmptyGroup, All, EmptyAll, SearchResult, EmptySearchResult };

void showList(TForm_mjjx& window, List list)
{
    if (list == List::SearchResult || list == List::EmptySearchResult) {
        testsupport::chooseFromList(window.DBComboBox_sszd, QStringLiteral("标题"));
        window.DBEdit_ssnr->setFocus();
        testsupport::typeText(window.DBEdit_ssnr, list == List::SearchResult ? QStringLiteral("周")
                                                                              : QStringLiteral("没有这样的标题"));
        QTest::keyClick(window.DBEdit_ssnr, Qt::Key_Return);
    }
}

// Makes the row the given way, types into it when it was made, and stores.
// Returns whether the row was there to type into: a key that was refused
// leaves the list as it was (typing would then edit the current entry).
bool makeRowAndType(TForm_mjjx& window, Way way)
{
    DBGrid* grid = window.DBGrid_bg;
    bool made = true;
    switch (way) {
    case Way::InsertKey:
    case Way::DownPastTheEnd:
    case Way::TypingIntoTheGrid:
        grid->setFocus();
        if (way == Way::DownPastTheEnd)
            window.ADOTable_mjjx.goToRow(window.ADOTable_mjjx.rowCount());
        QTest::keyClick(grid, way == Way::InsertKey ? Qt::Key_Insert : Qt::Key_Down);
        made = window.ADOTable_mjjx.state() == store::ViewState::Insert;
        if (made)
            testsupport::typeText(grid, QStringLiteral("新条目"));
        break;
    case Way::TypingIntoTheEditor:
        window.DBMemo_nr->setFocus();
        testsupport::typeText(window.DBMemo_nr, QStringLiteral("新条目"));
        made = window.ADOTable_mjjx.state() == store::ViewState::Insert;
        break;
    }
    QTest::keyClick(window.DBMemo_nr, Qt::Key_S, Qt::ControlModifier);
    return made;
}

}  // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(List)

// An entry is never stored without a group: every way the list makes a new
// row gives it the group shown, as 增加 does; where 增加 is refused (under
// 全部, on a search result) every such way is refused too, silently.
class NewEntryRowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void aNewRowTakesTheShownGroupOrIsRefused_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<List>("list");
        QTest::addColumn<int>("group");  // the group of the stored entry; -1: none is made
        QTest::newRow("Insert key in a group") << Way::InsertKey << List::Group << 1;
        QTest::newRow("Down past the end in a group") << Way::DownPastTheEnd << List::Group << 1;
        QTest::newRow("typing into the editor of an empty group") << Way::TypingIntoTheEditor << List::EmptyGroup << 3;
        QTest::newRow("Down and typing into the grid of an empty group")
            << Way::TypingIntoTheGrid << List::EmptyGroup << 3;
        QTest::newRow("Insert key under 全部") << Way::InsertKey << List::All << -1;
        QTest::newRow("Down past the end under 全部") << Way::DownPastTheEnd << List::All << -1;
        QTest::newRow("typing into the editor of an empty 全部") << Way::TypingIntoTheEditor << List::EmptyAll << -1;
        QTest::newRow("typing into the grid of an empty 全部") << Way::TypingIntoTheGrid << List::EmptyAll << -1;
        QTest::newRow("Insert key on a search result") << Way::InsertKey << List::SearchResult << -1;
        QTest::newRow("Down past the end of a search result") << Way::DownPastTheEnd << List::SearchResult << -1;
        QTest::newRow("typing into the editor of an empty search result")
            << Way::TypingIntoTheEditor << List::EmptySearchResult << -1;
        QTest::newRow("typing into the grid of an empty search result")
            << Way::TypingIntoTheGrid << List::EmptySearchResult << -1;
    }
    void aNewRowTakesTheShownGroupOrIsRefused()
    {
        QFETCH(Way, way);
        QFETCH(List, list);
        QFETCH(int, group);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        if (list == List::EmptyGroup)
            notebook.setSetting(settingColumn::kGroup, 3);  // 学习 has no entries
        if (list == List::All || list == List::EmptyAll)
            notebook.setSetting(settingColumn::kGroup, 0);
        if (list == List::EmptyAll)
            notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣"));
        const qint64 last = notebook.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM 墨笺锦匣")).toInteger();
        auto window = testsupport::openNotebookWindow(notebook);
        showList(*window, list);
        const QStringList shown = testsupport::gridTitles(*window);

        QCOMPARE(makeRowAndType(*window, way), group >= 0);

        const QList<QStringList> made = notebook.rows(
            QStringLiteral("SELECT 分组, coalesce(标题, ''), coalesce(内容, '') FROM 墨笺锦匣 WHERE rowid > ?1"),
            {store::Value(last)});
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        if (group < 0) {
            QCOMPARE(made, QList<QStringList>{});
            QCOMPARE(testsupport::gridTitles(*window), shown);
            // What was typed into the editor went nowhere, and shows nowhere.
            if (way == Way::TypingIntoTheEditor)
                QCOMPARE(window->DBMemo_nr->toPlainText(), QString());
            return;
        }
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().first(), QString::number(group));
        QVERIFY2(made.first().contains(QStringLiteral("新条目")), qPrintable(made.first().join(QLatin1Char('|'))));
    }
};

MJJX_TEST(NewEntryRowTest)
#include "NewEntryRowTest.moc"
