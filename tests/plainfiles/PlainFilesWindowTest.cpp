/*
 * Drives export, import and the daily backup through the notebook window the way a user would. The
 * title list's menu is opened by a right click or by the menu key, its items are picked with the
 * keys, and file dialogs are answered by a ModalAnswerer given choose. Files are dropped as
 * drag-enter and drop events. Results are checked in the notebook's table, the grid titles, the
 * exported files and the messages the answerer caught. openWindow sets the work's progress delay
 * to an hour, so no progress window appears for the answerer to meet. The backup tests block the
 * backups' folder with a plain file.
 */
#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/files/DailyBackup.h"
#include "store/notebook/Schema.h"
#include "store/engine/WriteAccess.h"
#include "support/Choosing.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/PendingEvents.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace settingColumn = store::schema::settings;
using testsupport::gridTitles;
using testsupport::ModalAnswerer;
using testsupport::openNotebookWindow;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The whole byte array must be written; writing fewer bytes fails the test.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Opens the title list's menu as a user does: a right click on the list
// (through the window system, which makes the menu's event of it), or the
// menu key (its event, as the window system sends it to the focused list).
enum class MenuBy { RightClick, MenuKey };
// Returns nullptr if the menu is not visible within 5 s, and each caller checks that with QVERIFY.
QMenu* openTitleListMenu(TForm_mjjx& window, MenuBy by = MenuBy::RightClick)
{
    window.activateWindow();
    window.DBGrid_bg->setFocus();
    QWidget* list = window.DBGrid_bg->viewport();
    if (by == MenuBy::RightClick) {
        // A click on the window handle takes window coordinates, so the point 20,5 in the list is
        // mapped into the window.
        const QPoint at = list->mapTo(&window, QPoint(20, 5));
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, at);
    } else {
        // A Keyboard context-menu event at the list's origin, with its global position, as a menu
        // key press produces.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), list->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(list, &key);
    }
    QMenu* menu = window.PopupMenu_bg;
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
        return nullptr;
    return menu;
}

// Picks the item with `text` from the open menu by its keys.
void pick(QMenu* menu, const QString& text)
{
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items) {
        if (item->text() == text) {
            // Making the item active and pressing Return triggers it as the keys would; a text
            // with no item fails the test.
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no menu item %1").arg(text)));
}

// The file dialog, answered as a user who chooses `paths` there.
ModalAnswerer::Answer choose(const QStringList& paths)
{
    // The answer copies the paths and runs when the modal dialog appears.
    return [paths](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY2(dialog, qPrintable(ModalAnswerer::describe(modal)));
        QFileInfo first(paths.constFirst());
        // The dialog opens in the first path's folder; one name is selected plainly, several as
        // quoted names joined by spaces, e.g. "单词.txt" "语法.md", as the name box takes several
        // files.
        dialog->setDirectory(first.absolutePath());
        QStringList names;
        for (const QString& path : paths)
            names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
        dialog->selectFile(paths.size() == 1 ? first.fileName() : names.join(QLatin1Char(' ')));
        // accept is called through the meta-object, so the dialog closes as if the user had
        // confirmed.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

// Files dropped onto the title list from a file manager; whether the drag was taken.
bool drop(TForm_mjjx& window, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget* target = window.DBGrid_bg->viewport();
    const QPoint at = target->rect().center();
    // A drag whose enter event is refused is never dropped, so false then means the list refused
    // the files outright.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// A file where the backups' folder would be: no backup can be made.
bool blockBackupFolder(TestNotebook& notebook)
{
    // A file at the folder's path means the folder cannot be made; the result tells whether the
    // blocking file could be created.
    QFile blocker(store::backupFolderFor(notebook.dataFile()));
    return blocker.open(QIODevice::WriteOnly);
}

// The notebook window, whose export and import never show their progress:
// these tests answer no such window.
std::unique_ptr<TForm_mjjx> openWindow(TestNotebook& notebook)
{
    auto window = openNotebookWindow(notebook);
    // An hour's delay means no export or import here runs long enough to show its progress.
    window->fileWorkProgressDelay = std::chrono::hours(1);
    return window;
}

QString currentTitle(TForm_mjjx& window)
{
    // The title of the table's current row, which import and drop move to the new entry.
    return window.ADOTable_mjjx.asText(store::schema::entries::kTitle);
}

}  // namespace

// Export and import from the notebook window, and the day's backup at start.
class PlainFilesWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    // A text still being typed goes out with the rest.
    void exportFromTheMenuTakesWhatIsBeingTyped()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openWindow(notebook);
        window->DBMemo_nr->setFocus();
        // Ctrl+End puts the cursor at the end of the text, so the typed words follow 本周完成了报表.
        QTest::keyClick(window->DBMemo_nr, Qt::Key_End, Qt::ControlModifier);
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("，刚打的字"));

        const QTemporaryDir out;
        ModalAnswerer answerer;
        // The answer is set before the menu opens, because the file dialog appears while the item
        // is picked.
        answerer.expect(choose({out.path()}));
        QMenu* menu = openTitleListMenu(*window);
        QVERIFY(menu);
        // A sound notebook needs no repair.
        QVERIFY(!window->menu_xf->isVisible());
        pick(menu, QStringLiteral("导出…"));
        QVERIFY(answerer.waitUntilAnswered());
        // The export ends with exactly one message, which must say 7 条.
        QTRY_COMPARE(answerer.texts().size(), 1);
        QVERIFY2(answerer.texts().constFirst().contains(QStringLiteral("7 条")), qPrintable(answerer.texts().join('\n')));
        // Each entry goes to a folder named after its group and a file named after its title with
        // .txt; entries without a group go to 未分组, and no folder is made for 全部.
        QCOMPARE(fileBytes(out.filePath(QStringLiteral("工作/周报.txt"))), QStringLiteral("本周完成了报表，刚打的字").toUtf8());
        QCOMPARE(fileBytes(out.filePath(QStringLiteral("未分组/孤儿.txt"))), QStringLiteral("没有分组").toUtf8());
        QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("全部"))));
        QVERIFY(testsupport::takeReportedErrors().isEmpty());
    }

    void importFromTheMenuShowsTheNewEntries()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // The empty group 学习 means the grid afterwards shows only the imported entries.
        notebook.setSetting(settingColumn::kGroup, 3);  // 学习, empty
        const QTemporaryDir in;
        writeFile(in.filePath(QStringLiteral("单词.txt")), "apple");
        // The .md file begins with a UTF-8 byte order mark, but the stored text is 时态 alone.
        writeFile(in.filePath(QStringLiteral("语法.md")), QByteArray("\xEF\xBB\xBF") + QStringLiteral("时态").toUtf8());
        auto window = openWindow(notebook);

        ModalAnswerer answerer;
        answerer.expect(choose({in.filePath(QStringLiteral("单词.txt")), in.filePath(QStringLiteral("语法.md"))}));
        QMenu* menu = openTitleListMenu(*window, MenuBy::MenuKey);
        QVERIFY(menu);
        QVERIFY(window->menu_dr->isEnabled());
        pick(menu, QStringLiteral("导入…"));
        QVERIFY(answerer.waitUntilAnswered());
        // The test waits until the grid shows both new titles; they are sorted because the test
        // does not fix their order.
        QTRY_COMPARE(gridTitles(*window).size(), 2);
        QStringList titles = gridTitles(*window);
        titles.sort();
        QCOMPARE(titles, (QStringList{QStringLiteral("单词"), QStringLiteral("语法")}));
        // After the import, the first file's entry, 单词, is the current row.
        QCOMPARE(currentTitle(*window), QStringLiteral("单词"));
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣 WHERE 分组 = 3 ORDER BY 标题")),
                 (QList<QStringList>{{QStringLiteral("单词"), QStringLiteral("apple")},
                                     {QStringLiteral("语法"), QStringLiteral("时态")}}));
        QVERIFY(answerer.messages().isEmpty());
        QVERIFY(testsupport::takeReportedErrors().isEmpty());
    }

    // Under 全部 and on a search result no entry may be added: the menu item
    // is off and a drop is refused, as 增加 does nothing there.
    void importIsRefusedWhereAddingIs_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("全部") << false;
        QTest::newRow("a search result") << true;
    }
    void importIsRefusedWhereAddingIs()
    {
        QFETCH(bool, search);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // Group 0 is 全部.
        if (!search)
            notebook.setSetting(settingColumn::kGroup, 0);
        const QTemporaryDir in;
        writeFile(in.filePath(QStringLiteral("新.txt")), "new");
        auto window = openWindow(notebook);
        if (search) {
            // Searching titles for 周 puts the window on a search result.
            testsupport::chooseFromList(window->DBComboBox_sszd, QStringLiteral("标题"));
            testsupport::typeText(window->DBEdit_ssnr, QStringLiteral("周"));
            QTest::keyClick(window->DBEdit_ssnr, Qt::Key_Return);
        }
        const qint64 before = notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger();

        QMenu* menu = openTitleListMenu(*window);
        QVERIFY(menu);
        QVERIFY(!window->menu_dr->isEnabled());
        // The menu is closed so the drop goes to the list and not to the menu.
        menu->close();
        QVERIFY(!drop(*window, {in.filePath(QStringLiteral("新.txt"))}));
        // A direct call adds nothing either, so the refusal does not rest on the menu item alone.
        window->importFiles({in.filePath(QStringLiteral("新.txt"))});
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger(), before);
        QVERIFY(testsupport::takeReportedErrors().isEmpty());
    }

    void droppedFilesComeInAllOrNone()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);  // 工作 is shown
        const QTemporaryDir in;
        writeFile(in.filePath(QStringLiteral("好.txt")), "good");
        writeFile(in.filePath(QStringLiteral("图.png")), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
        auto window = openWindow(notebook);
        const QStringList shown = gridTitles(*window);

        // The drop is taken, but the file named in the one error stops the whole import: the grid
        // and group 1's count of 3 stay as before, so 好.txt is not added either.
        QVERIFY(drop(*window, {in.filePath(QStringLiteral("好.txt")), in.filePath(QStringLiteral("图.png"))}));
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.constFirst().contains(in.filePath(QStringLiteral("图.png"))), qPrintable(errors.constFirst()));
        QCOMPARE(gridTitles(*window), shown);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 分组 = 1")).toInteger(), 3);

        // Alone, the good file comes in, appears last in the list and becomes the current row.
        QVERIFY(drop(*window, {in.filePath(QStringLiteral("好.txt"))}));
        QCOMPARE(gridTitles(*window), shown + QStringList{QStringLiteral("好")});
        QCOMPARE(currentTitle(*window), QStringLiteral("好"));
        QVERIFY(testsupport::takeReportedErrors().isEmpty());
    }

    // A backup that cannot be made is said once; the window works on.
    void aFailingBackupIsSaidOnceAndTheWindowWorksOn()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        QVERIFY(blockBackupFolder(notebook));
        ModalAnswerer answerer;
        auto window = openWindow(notebook);
        // The backup works while the window runs; the test waits up to 10 s for it to end, then
        // for its one message about 备份.
        window->startDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBackingUp(), 10000);
        QTRY_COMPARE(answerer.texts().size(), 1);
        QVERIFY2(answerer.texts().constFirst().contains(QStringLiteral("备份")), qPrintable(answerer.texts().constFirst()));

        // Adding an entry afterwards takes group 1 from 3 to 4, so the window still works.
        window->Button_zjClick();
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 分组 = 1")).toInteger(), 4);
        // After pending events run, the count is still one: the failure is not said again.
        testsupport::processPendingEvents();
        QCOMPARE(answerer.texts().size(), 1);
        QVERIFY(testsupport::takeReportedErrors().isEmpty());
    }

    // A notebook that can only be read, whose folder takes no backup either:
    // both are said at start, in one message.
    void aReadOnlyNotebookAndItsFailedBackupAreSaidTogether()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        QVERIFY(blockBackupFolder(notebook));
        ModalAnswerer answerer;
        // The window is built directly so the write-access probe can be replaced before
        // FormCreate; the probe reports the file as read-only.
        TForm_mjjx window(notebook.dataFile());
        window.writeAccessProbe = [](const QString& file) {
            return store::WriteAccess{store::WriteAccess::Kind::FileReadOnly, file};
        };
        window.FormCreate();
        window.startDailyBackup();
        window.show();
        // Both the read-only file and the failed backup must be in the single message, which holds
        // both 只读 and 备份.
        QTRY_COMPARE(answerer.texts().size(), 1);
        const QString told = answerer.texts().constFirst();
        QVERIFY2(told.contains(QStringLiteral("只读")) && told.contains(QStringLiteral("备份")), qPrintable(told));
        QVERIFY(!window.isBackingUp());
        testsupport::processPendingEvents();
        QCOMPARE(answerer.texts().size(), 1);
    }

    void aBackupIsMadeQuietly()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        ModalAnswerer answerer;
        auto window = openWindow(notebook);
        window->startDailyBackup();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBackingUp(), 10000);
        // The backup file is named for today's date and lies in the notebook's backup folder.
        QVERIFY(QFileInfo::exists(store::backupFolderFor(notebook.dataFile()) + QLatin1Char('/')
                                  + store::backupFileName(QDate::currentDate())));
        testsupport::processPendingEvents();
        // A backup that succeeds brings no message.
        QVERIFY(answerer.messages().isEmpty());
    }
};

MJJX_TEST(PlainFilesWindowTest)
#include "PlainFilesWindowTest.moc"
