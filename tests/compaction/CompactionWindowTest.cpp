/*
 * Tests the window's compaction button: a click on Button_ys rewrites the data file, and the
 * window is reloaded as it was. fillAndThin builds a notebook with much freed space and saved
 * settings, and WindowState::of takes a snapshot of what the user sees, compared before and after
 * the click. recordingProbe becomes window->compactionProbe: at the Compact step it records the
 * override cursor and the file's bytes, and it can throw a DataError at a chosen step to test
 * failure. compact closes the notebook's reader before clicking. init and cleanup take the
 * reported errors, so any error a test does not take itself fails it.
 */
#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/files/Compaction.h"
#include "store/engine/DataError.h"
#include "store/engine/ConnectionSettings.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace entryColumn = store::schema::entries;
namespace settingColumn = store::schema::settings;

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

// rowid is dumped with each row, so the compacted file must keep every row's rowid as well as its
// values.
const QString kEntriesDump = QStringLiteral("SELECT rowid, 分组, 筛选, 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid");
// The groups table is dumped by rowid too, so its rows, ids and order must all survive.
const QString kGroupsDump = QStringLiteral("SELECT rowid, fz, 分组 FROM 分组 ORDER BY rowid");

// Groups in an order of their own (not by id, not by name) and many long
// entries, most of them deleted again, so that the file has much free space.
// The group 生活 (3), the saved one, keeps 21 entries; one of them holds
// "abc" in its title, and no other entry holds it anywhere.
void fillAndThin(TestNotebook& notebook)
{
    // The pairs are given out of id order and out of name order; groupNames expects this same
    // order back: 全部, 工作, 生活, 杂记.
    notebook.setGroups({{0, QStringLiteral("全部")}, {7, QStringLiteral("工作")}, {3, QStringLiteral("生活")},
                        {12, QStringLiteral("杂记")}});
    // 300 repetitions make each body long; the number appended later keeps every body distinct.
    const QString body = QStringLiteral("很长的内容，").repeated(300);
    notebook.exec(QStringLiteral("BEGIN"));
    // i % 3 picks 7, 3, 12 in turn, so each group gets 100 long entries, titled 生活N only in group
    // 3.
    for (int i = 0; i < 300; ++i) {
        const int group = QList<int>{7, 3, 12}[i % 3];
        const QString name = group == 3 ? QStringLiteral("生活") : QStringLiteral("其他");
        notebook.addEntry(group, name + QString::number(i), body + QString::number(i));
    }
    notebook.addEntry(3, QStringLiteral("abc清单"), QStringLiteral("短"));
    notebook.exec(QStringLiteral("COMMIT"));
    // Only ids ending in 0 or 1 survive, so about four fifths of the long bodies are deleted and
    // their space is left free in the file.
    notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE id % 10 > 1"));
    // The saved group 3 is what the window opens on; the left and top values give it a saved
    // position.
    notebook.setSetting(settingColumn::kGroup, 3);
    notebook.setSetting(settingColumn::kLeft, 120);
    notebook.setSetting(settingColumn::kTop, 70);
}

void verifyNoWorkFile(const TestNotebook& notebook)
{
    // The work file's path is derived from the data file; neither it nor its -journal file may be
    // left behind, after success or after failure.
    const QString workFile = store::workFilePath(notebook.dataFile());
    QVERIFY2(!QFileInfo::exists(workFile), qPrintable(workFile));
    QVERIFY(!QFileInfo::exists(workFile + QStringLiteral("-journal")));
}

// What the compaction saw while it ran: the override cursor, and the data
// file's bytes as the run found them.
struct RunRecord {
    // An optional, so that no override cursor at all differs from any shape.
    std::optional<Qt::CursorShape> cursor;
    QByteArray dataFileAtStart;
};

// Records the run into `record` and makes `failAt` fail, if given.
store::CompactionProbe recordingProbe(RunRecord& record, const QString& dataFile,
                                      std::optional<store::CompactionStep> failAt = {})
{
    // record is captured by reference and must stay in scope while the window compacts; dataFile
    // and failAt are copies. The recording at Compact comes before the throw, so a failure at
    // Compact is still recorded; with no failAt the comparison is always false.
    return [&record, dataFile, failAt](store::CompactionStep step) {
        if (step == store::CompactionStep::Compact) {
            if (const QCursor* cursor = QApplication::overrideCursor())
                record.cursor = cursor->shape();
            record.dataFileAtStart = fileBytes(dataFile);
        }
        if (failAt == step)
            throw store::DataError(QStringLiteral("磁盘已满"));
    };
}

// The titles of the groups view, in its order.
QStringList groupNames(TForm_mjjx& window)
{
    QStringList names;
    // The rows are read in the view's display order, which is what the test compares.
    const int column = window.ADOTable_fz.columnIndex(QStringLiteral("分组"));
    for (int row = 0; row < window.ADOTable_fz.displayRowCount(); ++row)
        names << window.ADOTable_fz.displayValue(row, column).toText();
    return names;
}

// What the user sees of the window and its list.
struct WindowState {
    QRect frame;
    QFont font;
    bool wordWrap = false;
    bool onTop = false;
    QString group;
    QString sort;
    QString caption;
    QString filter;
    QStringList titles;
    int rowNumber = 0;
    QString text;

    static WindowState of(TForm_mjjx& window)
    {
        // The values must stay in the order the fields are declared, since this is aggregate
        // initialisation.
        return {window.frameGeometry(),
                window.DBMemo_nr->font(),
                window.CheckBox_hh->isChecked(),
                window.CheckBox_qm->isChecked(),
                window.DBLookupComboBox_fz->text(),
                window.ADOTable_mjjx.sort(),
                window.DBGrid_bg->columnTitle(0),
                window.ADOTable_mjjx.filter(),
                gridTitles(window),
                window.ADOTable_mjjx.rowNumber(),
                window.DBMemo_nr->toPlainText()};
    }
    bool operator==(const WindowState&) const = default;
};

// Prints every field in declaration order, for the output of a failed comparison.
QDebug operator<<(QDebug debug, const WindowState& s)
{
    return debug << s.frame << s.font << s.wordWrap << s.onTop << s.group << s.sort << s.caption << s.filter
                 << s.titles << s.rowNumber << s.text;
}

void compact(TForm_mjjx& window, TestNotebook& notebook)
{
    // The second connection would keep the replaced file alive under it.
    notebook.closeReader();
    // The tests check the results right after this call, so the whole compaction has to be done by
    // the time the click returns.
    QTest::mouseClick(window.Button_ys, Qt::LeftButton);
}

void searchTitles(TForm_mjjx& window, const QString& field, const QString& text)
{
    // The field is chosen first; selectAll makes the typed text replace any earlier search, and
    // Return starts the search.
    testsupport::chooseFromList(window.DBComboBox_sszd, field);
    window.DBEdit_ssnr->setFocus();
    window.DBEdit_ssnr->selectAll();
    testsupport::typeText(window.DBEdit_ssnr, text);
    QTest::keyClick(window.DBEdit_ssnr, Qt::Key_Return);
}

}  // namespace

// The compaction button: the file is rewritten in place and the window comes
// back as it was; a failure leaves the file as it was and the window usable.
class CompactionWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Errors left over from opening or filling are dropped, so cleanup sees only what the test
    // caused.
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    // A font, word wrap, sort, position, size and current row all set apart from the designed
    // ones, then compacted; every one must come back unchanged and the file must shrink.
    void shrinksTheFileAndTheWindowComesBackAsItWas()
    {
        TestNotebook notebook;
        fillAndThin(notebook);
        // A font, word wrap and sort of their own, so that a restore of the
        // designed values would show.
        notebook.setSetting(settingColumn::kBold, QStringLiteral("fsBold"));
        notebook.setSetting(settingColumn::kItalic, QStringLiteral("fsItalic"));
        notebook.setSetting(settingColumn::kFontSize, 15);
        notebook.setSetting(settingColumn::kWordWrap, 0);
        const QList<QStringList> entries = notebook.rows(kEntriesDump);
        const QList<QStringList> groups = notebook.rows(kGroupsDump);
        // Taken before the window opens, while the file still holds the space freed by
        // fillAndThin.
        const qint64 sizeBefore = QFileInfo(notebook.dataFile()).size();

        auto window = openNotebookWindow(notebook);
        // The user moves and sizes the window, sorts descending and picks the
        // third row: the compaction saves and brings back all of it.
        window->move(150, 90);
        window->resize(700, 480);
        // Two title clicks give a descending sort on the title, as the check below shows.
        window->DBGrid_bgTitleClick();
        window->DBGrid_bgTitleClick();
        window->ADOTable_mjjx.goToRow(3);
        const WindowState before = WindowState::of(*window);
        QCOMPARE(before.sort, QStringLiteral("标题 DESC"));
        QVERIFY(before.font.bold() && before.font.italic());
        QVERIFY(!before.wordWrap);
        QCOMPARE(before.group, QStringLiteral("生活"));
        QCOMPARE(before.titles.size(), 21);
        QCOMPARE(groupNames(*window), (QStringList{"全部", "工作", "生活", "杂记"}));

        RunRecord run;
        window->compactionProbe = recordingProbe(run, notebook.dataFile());
        // With no failAt the probe only records.
        compact(*window, notebook);

        QCOMPARE(WindowState::of(*window), before);
        QCOMPARE(window->frameGeometry().topLeft(), QPoint(150, 90));
        QCOMPARE(window->size(), QSize(700, 480));
        QCOMPARE(groupNames(*window), (QStringList{"全部", "工作", "生活", "杂记"}));
        // The wait cursor was shown during the run and is gone after it.
        QVERIFY(run.cursor == Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());
        verifyNoWorkFile(notebook);
        const qint64 sizeAfter = QFileInfo(notebook.dataFile()).size();
        // Less than half the old size, since about four fifths of the long bodies were deleted.
        QVERIFY2(sizeAfter < sizeBefore / 2, qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(sizeAfter)));
        QCOMPARE(notebook.rows(kEntriesDump), entries);
        QCOMPARE(notebook.rows(kGroupsDump), groups);
        // The sort the user chose is written to the settings, not only kept in the window.
        QCOMPARE(notebook.setting(settingColumn::kSort).toText(), QStringLiteral("标题 DESC"));
    }

    void aSearchResultGivesWayToTheWholeGroup_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("title search") << "标题";
        QTest::newRow("combined search") << "综合";
    }
    // After a title or combined search for "abc" only the one matching entry shows; compaction
    // brings back the whole saved group 3 in group view.
    void aSearchResultGivesWayToTheWholeGroup()
    {
        QFETCH(QString, field);
        TestNotebook notebook;
        fillAndThin(notebook);
        auto window = openNotebookWindow(notebook);
        const QStringList group = gridTitles(*window);
        searchTitles(*window, field, QStringLiteral("abc"));
        QCOMPARE(gridTitles(*window), QStringList{"abc清单"});
        QVERIFY(!window->isGroupView());

        compact(*window, notebook);

        QCOMPARE(gridTitles(*window), group);
        QCOMPARE(window->ADOTable_mjjx.filter(), QStringLiteral("分组='3'"));
        QVERIFY(window->isGroupView());
        // The row number saved from the search result is applied to the group.
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    void aChangeBeingTypedIsStored_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("group list") << "group";
        // The post renews the marks and reloads the list before the save.
        QTest::newRow("combined search result") << "marks";
    }
    // A change still being typed in the memo must be written to the file by the compaction, and
    // the window must come back on that entry with the new text.
    void aChangeBeingTypedIsStored()
    {
        QFETCH(QString, list);
        TestNotebook notebook;
        fillAndThin(notebook);
        auto window = openNotebookWindow(notebook);
        if (list == "marks")
            searchTitles(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        window->ADOTable_mjjx.first();
        const QString title = window->ADOTable_mjjx.asText(entryColumn::kTitle);
        window->DBMemo_nr->setFocus();
        window->DBMemo_nr->selectAll();
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("刚写的abc"));
        // The table is in edit mode, so the change is not yet in the file.
        QVERIFY(window->ADOTable_mjjx.isEditing());

        compact(*window, notebook);

        // Read back by title from the file itself, not from the window.
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = ?1"), {title}).toText(),
                 QStringLiteral("刚写的abc"));
        QVERIFY(!window->ADOTable_mjjx.isEditing());
        QVERIFY(window->ADOTable_mjjx.locate(QStringLiteral("标题"), title));
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("刚写的abc"));
    }

    void aFailedStepLeavesTheFileAndAUsableWindow_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("compact step") << int(store::CompactionStep::Compact) << "无法写出压缩副本：磁盘已满";
        QTest::newRow("replace step") << int(store::CompactionStep::Replace) << "无法用压缩副本替换数据文件：磁盘已满";
    }
    // A failure at either step must leave the data file byte for byte as it was, no work file, one
    // error naming the step's cause, and a window that works and saves as before.
    void aFailedStepLeavesTheFileAndAUsableWindow()
    {
        QFETCH(int, step);
        QFETCH(QString, message);
        TestNotebook notebook;
        fillAndThin(notebook);
        auto window = openNotebookWindow(notebook);
        window->DBGrid_bgTitleClick();
        window->ADOTable_mjjx.goToRow(2);
        const WindowState before = WindowState::of(*window);

        RunRecord run;
        window->compactionProbe = recordingProbe(run, notebook.dataFile(), store::CompactionStep(step));
        compact(*window, notebook);

        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("压缩数据文件失败")), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(message), qPrintable(errors.first()));
        // Non-empty bytes show the Compact step ran and read the file before the failure.
        QVERIFY(!run.dataFileAtStart.isEmpty());
        QVERIFY(fileBytes(notebook.dataFile()) == run.dataFileAtStart);
        verifyNoWorkFile(notebook);
        QVERIFY(run.cursor == Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());

        // The window is back on the old file, as it was, and stores again.
        for (const store::TableView* view : {&window->ADOTable_yhb, &window->ADOTable_chshh, &window->ADOTable_mjjx,
                                             &window->ADOTable_fz, &window->ADOTable_zhdfz})
            QVERIFY2(view->isOpen(), qPrintable(view->tableName()));
        // Position, sort, current row and memo text are all as they were before the failed run.
        QCOMPARE(WindowState::of(*window), before);
        const QString title = window->ADOTable_mjjx.asText(entryColumn::kTitle);
        window->DBMemo_nr->setFocus();
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("又一次"));
        // The save button must write to the old file again; without selectAll the typed text is
        // added to the old content, so only containment is checked.
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        QVERIFY(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = ?1"), {title})
                    .toText()
                    .contains(QStringLiteral("又一次")));
    }
};

MJJX_TEST(CompactionWindowTest)
#include "CompactionWindowTest.moc"
