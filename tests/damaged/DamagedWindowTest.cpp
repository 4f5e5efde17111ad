#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/DamagedNotebook.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/PendingEvents.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "support/Typing.h"
#include "windows/dialogs/EntryConflict.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using Damage = DamagedNotebook::Damage;
Q_DECLARE_METATYPE(Damage)

namespace {

QPushButton* buttonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Types into the editor without storing it.
void typeIntoEditor(TForm_mjjx& window, const QString& text)
{
    window.DBMemo_nr->setFocus();
    window.DBMemo_nr->moveCursor(QTextCursor::End);
    testsupport::typeText(window.DBMemo_nr, text);
}

// Puts a copy of the notebook, as its file holds it now, in place of the data
// file, as a sync tool or a restore does: another file at the same path.
// What the test then changes through the notebook changes the new file.
bool replaceDataFile(TestNotebook& notebook)
{
    const QString copy = notebook.folder() + QStringLiteral("/copy.dat");
    if (!QFile::copy(notebook.dataFile(), copy))
        return false;
    notebook.closeReader();
    return QFile::rename(notebook.dataFile(), notebook.dataFile() + QStringLiteral(".old"))
           && QFile::rename(copy, notebook.dataFile());
}

// Puts `file` in place of the data file in one step, over what is there, as
// a sync tool does once its copy is whole.
bool renameIntoPlace(const QString& file, TestNotebook& notebook)
{
    notebook.closeReader();
    return ::rename(QFile::encodeName(file).constData(), QFile::encodeName(notebook.dataFile()).constData()) == 0;
}

// Answers the window's offer to open the file that replaced the data file.
void expectTheOfferToOpenTheNewFile(testsupport::ModalAnswerer& answerer,
                                    QMessageBox::StandardButton answer = QMessageBox::Yes)
{
    answerer.expect<QMessageBox>([answer](QMessageBox& box) {
        QVERIFY2(box.text().contains(QStringLiteral("已被另一个程序替换")), qPrintable(box.text()));
        box.button(answer)->click();
    });
}

// Lets the window find the replaced file and open the new one; what the
// error box would say, empty when nothing failed.
QString openTheNewFile(TForm_mjjx& window, testsupport::ModalAnswerer& answerer)
{
    expectTheOfferToOpenTheNewFile(answerer);
    QString failure;
    try {
        window.checkDataFile();
    } catch (const store::DataError& error) {
        failure = error.message();
    }
    return answerer.waitUntilAnswered() ? failure : QStringLiteral("the offer was not made");
}

}  // namespace

// What is in the new file where the entry being edited was.
enum class InNewFile { AsItWas, ChangedThere, Gone, GroupGone };
Q_DECLARE_METATYPE(InNewFile)

// How a new entry not yet stored was made: the grid's Insert key and a title
// typed, or a text typed into the editor of an empty group.
enum class NewEntryWay { TitleInTheGrid, TextInTheEditor };
Q_DECLARE_METATYPE(NewEntryWay)

// The notebook window on a damaged data file, and on one that another program
// replaced or deleted while the window was open.
class DamagedWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    // A damaged notebook shows what can be read, says once what is wrong and
    // offers a repaired copy; nothing the user tries writes to it, and it
    // closes (asking before dropping what was typed).
    void aDamagedNotebookIsShownReadOnlyAndRepaired_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("a page of entries") << Damage::EntryPage;
        QTest::newRow("the end cut off") << Damage::CutEnd;
    }
    void aDamagedNotebookIsShownReadOnlyAndRepaired()
    {
        QFETCH(Damage, damage);
        DamagedNotebook notebook(damage);
        testsupport::ModalAnswerer answerer;
        QString notice;
        answerer.expect<QMessageBox>([&](QMessageBox& box) {
            notice = box.text();
            QPushButton* repair = buttonNamed(box, QStringLiteral("修复…"));
            QVERIFY(repair);
            repair->click();
        });
        auto window = testsupport::openNotebookWindow(notebook);
        QVERIFY(answerer.waitUntilAnswered());
        QCOMPARE(window->windowTitle(), QStringLiteral("墨笺锦匣 [已损坏，只读]"));
        QVERIFY2(notice.contains(notebook.dataFile()) && notice.contains(QStringLiteral("已损坏")), qPrintable(notice));
        const int lost = notebook.entries() - int(notebook.readableTitles().size());
        if (damage == Damage::EntryPage)
            QVERIFY2(notice.contains(QStringLiteral("有 %1 条记录读不出来").arg(lost)), qPrintable(notice));
        QCOMPARE(sorted(testsupport::gridTitles(*window)), sorted(notebook.readableTitles()));

        // The repaired copy lies beside it, and the message says what it holds.
        QTRY_COMPARE(answerer.messages().size(), 2);
        const QString told = answerer.messages().last().text;
        const QStringList copies = QDir(notebook.folder()).entryList({QStringLiteral("mjjx-修复-*.dat")});
        QCOMPARE(copies.size(), 1);
        QVERIFY2(told.contains(copies.first()), qPrintable(told));
        QVERIFY2(told.contains(QStringLiteral("其中有 %1 条记录").arg(notebook.readableTitles().size())), qPrintable(told));

        // The title list's menu offers the repair too, while the file is damaged.
        window->DBGrid_bgContextMenu(QPoint(5, 5));
        QTRY_VERIFY(window->PopupMenu_bg->isVisible());
        QVERIFY(window->menu_xf->isVisible());
        window->PopupMenu_bg->hide();
        window->menu_xf->trigger();
        QTRY_COMPARE(answerer.messages().size(), 3);
        QCOMPARE(QDir(notebook.folder()).entryList({QStringLiteral("mjjx-修复-*.dat")}).size(), 2);

        // Searching, storing, compacting: none writes a byte.
        window->DBComboBox_sszd->setCurrentText(QStringLiteral("综合"));
        window->DBEdit_ssnr->setText(QStringLiteral("条目1"));
        window->DBEdit_ssnrClick();
        QCOMPARE(sorted(testsupport::gridTitles(*window)), sorted(notebook.readableTitles().filter(QStringLiteral("条目1"))));
        typeIntoEditor(*window, QStringLiteral("改动"));
        QVERIFY_THROWS_EXCEPTION(store::DataError, window->Button_bcClick());
        QVERIFY(window->DBMemo_nr->toPlainText().endsWith(QStringLiteral("改动")));
        try {
            window->Button_ysClick();
            QFAIL("a damaged notebook was compacted");
        } catch (const store::DataError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("不能压缩")), qPrintable(error.message()));
        }
        answerer.expect<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        QVERIFY(window->close());
        QVERIFY(answerer.waitUntilAnswered());
        window.reset();
        QCOMPARE(fileBytes(notebook.dataFile()), notebook.damagedBytes());
    }

    // Another program (a sync tool, a restore) puts a notebook in place of the
    // open one: the window offers to open it, is built again on it, and the
    // text being typed is stored there, unless another program changed that
    // entry in the new file, which is then not overwritten unasked.
    void aReplacedFileIsOpenedWithWhatWasTyped_data()
    {
        QTest::addColumn<bool>("changedThere");
        QTest::newRow("the entry as it was") << false;
        QTest::newRow("the entry changed in the new file") << true;
    }
    void aReplacedFileIsOpenedWithWhatWasTyped()
    {
        QFETCH(bool, changedThere);
        DamagedNotebook notebook(Damage::None, 5);
        auto window = testsupport::openNotebookWindow(notebook);
        QCOMPARE(testsupport::gridTitles(*window).first(), DamagedNotebook::title(1));
        typeIntoEditor(*window, QStringLiteral("新打的字"));

        // The same notebook as a copy made earlier, with one more entry.
        QVERIFY(replaceDataFile(notebook));
        notebook.addEntry(1, QStringLiteral("另一个程序加的"));
        if (changedThere)
            notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 内容 = '别处改的' WHERE rowid = 1"));

        testsupport::ModalAnswerer answerer;
        expectTheOfferToOpenTheNewFile(answerer);
        if (changedThere) {
            QVERIFY_THROWS_EXCEPTION(store::DataError, window->checkDataFile());
        } else {
            window->checkDataFile();
        }
        QVERIFY(answerer.waitUntilAnswered());
        QVERIFY(testsupport::gridTitles(*window).contains(QStringLiteral("另一个程序加的")));
        const QString stored = notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE rowid = 1")).toText();
        if (changedThere) {
            QCOMPARE(stored, QStringLiteral("别处改的"));
            QVERIFY(window->DBMemo_nr->toPlainText().endsWith(QStringLiteral("新打的字")));
            QVERIFY(window->ADOTable_mjjx.isEditing());
        } else {
            QVERIFY2(stored.endsWith(QStringLiteral("新打的字")), qPrintable(stored));
            QVERIFY(!window->ADOTable_mjjx.isEditing());
        }
    }

    // The new file may show another group than the one the edited entry is
    // in: the window finds the entry by its id and shows its group (全部
    // when its group is gone), then stores the text with the same check as
    // any post. An entry gone from the new file is said so, and the text
    // waits in the editor as a new entry of its group.
    void anEditedEntryIsFoundInTheNewFileWhateverGroupItShows_data()
    {
        QTest::addColumn<InNewFile>("there");
        QTest::addColumn<QString>("shownGroup");
        QTest::newRow("the entry as it was") << InNewFile::AsItWas << QStringLiteral("工作");
        QTest::newRow("the entry changed by another program") << InNewFile::ChangedThere << QStringLiteral("工作");
        QTest::newRow("the entry gone") << InNewFile::Gone << QStringLiteral("工作");
        QTest::newRow("the entry's group gone") << InNewFile::GroupGone << QStringLiteral("全部");
    }
    void anEditedEntryIsFoundInTheNewFileWhateverGroupItShows()
    {
        QFETCH(InNewFile, there);
        QFETCH(QString, shownGroup);
        DamagedNotebook notebook(Damage::None, 5);
        auto window = testsupport::openNotebookWindow(notebook);
        QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), DamagedNotebook::title(1));
        typeIntoEditor(*window, QStringLiteral("新打的字"));
        const QString typed = window->DBMemo_nr->toPlainText();

        QVERIFY(replaceDataFile(notebook));
        notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}, {2, QStringLiteral("生活")}});
        notebook.addEntry(2, QStringLiteral("生活的条目"));
        notebook.setSetting(store::schema::settings::kGroup, 2);
        if (there == InNewFile::ChangedThere)
            notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 内容 = '别处改的' WHERE rowid = 1"));
        else if (there == InNewFile::Gone)
            notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE rowid = 1"));
        else if (there == InNewFile::GroupGone)
            notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 分组 = 9 WHERE rowid = 1"));
        const QString storedText = QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE rowid = 1");

        testsupport::ModalAnswerer answerer;
        expectTheOfferToOpenTheNewFile(answerer);
        if (there == InNewFile::ChangedThere) {
            answerer.expect<QMessageBox>([](QMessageBox& box) {
                QVERIFY2(box.text().contains(QStringLiteral("另一个程序已经修改了这条记录")), qPrintable(box.text()));
                QPushButton* overwrite = buttonNamed(box, conflictButtonText(store::ConflictAnswer::Overwrite));
                QVERIFY(overwrite);
                overwrite->click();
            });
        }
        window->checkDataFile();
        QVERIFY(answerer.waitUntilAnswered());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList{});
        QCOMPARE(window->DBLookupComboBox_fz->text(), shownGroup);

        if (there != InNewFile::Gone) {
            QCOMPARE(notebook.scalar(storedText).toText(), typed);
            QVERIFY(!window->ADOTable_mjjx.isEditing());
            QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), DamagedNotebook::title(1));
            QCOMPARE(window->DBMemo_nr->toPlainText(), typed);
            return;
        }
        // Said so, once; nothing stored until the user says so.
        const QStringList texts = answerer.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.last().contains(QStringLiteral("已经没有了")) && texts.last().contains(QStringLiteral("“工作”")),
                 qPrintable(texts.last()));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Insert);
        QCOMPARE(window->DBMemo_nr->toPlainText(), typed);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 内容 = ?"), {typed}).toInteger(), 0);
        QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), DamagedNotebook::title(1));
        window->Button_bcClick();
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 分组, 标题 FROM 墨笺锦匣 WHERE 内容 = ?"), {typed}),
                 (QList<QStringList>{{QStringLiteral("1"), DamagedNotebook::title(1)}}));
    }

    // Only a new file without a group to hold an entry leaves the text of a
    // gone one nowhere but on the clipboard, and says so.
    void aGoneEntryWithNoGroupToHoldItGoesToTheClipboard()
    {
        DamagedNotebook notebook(Damage::None, 5);
        auto window = testsupport::openNotebookWindow(notebook);
        typeIntoEditor(*window, QStringLiteral("新打的字"));
        const QString typed = window->DBMemo_nr->toPlainText();
        QVERIFY(replaceDataFile(notebook));
        notebook.setGroups({{0, QStringLiteral("全部")}});
        notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE rowid = 1"));

        testsupport::ModalAnswerer answerer;
        const QString failure = openTheNewFile(*window, answerer);
        QVERIFY2(failure.contains(QStringLiteral("已复制到剪贴板")), qPrintable(failure));
        QCOMPARE(QGuiApplication::clipboard()->text(), DamagedNotebook::title(1) + QLatin1Char('\n') + typed);
        QVERIFY(!window->ADOTable_mjjx.isEditing());
    }

    // A new entry not yet stored goes over to the new file as a new entry of
    // the group it was made in, whatever group the new file shows. Where the
    // new file lacks that group, the user is told and the entry waits,
    // unstored, in the group shown.
    void aNewEntryNotYetStoredGoesIntoTheNewFile_data()
    {
        QTest::addColumn<NewEntryWay>("way");
        QTest::addColumn<bool>("groupThere");
        QTest::newRow("a title typed into a new row") << NewEntryWay::TitleInTheGrid << true;
        QTest::newRow("a text typed into an empty group") << NewEntryWay::TextInTheEditor << true;
        QTest::newRow("a title typed, its group gone") << NewEntryWay::TitleInTheGrid << false;
        QTest::newRow("a text typed, its group gone") << NewEntryWay::TextInTheEditor << false;
    }
    void aNewEntryNotYetStoredGoesIntoTheNewFile()
    {
        QFETCH(NewEntryWay, way);
        QFETCH(bool, groupThere);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        const bool inGrid = way == NewEntryWay::TitleInTheGrid;
        // 工作 has entries; 学习 has none.
        const int madeIn = inGrid ? 1 : 3;
        notebook.setSetting(store::schema::settings::kGroup, madeIn);
        auto window = testsupport::openNotebookWindow(notebook);
        if (inGrid) {
            window->DBGrid_bg->setFocus();
            QTest::keyClick(window->DBGrid_bg, Qt::Key_Insert);
            testsupport::typeText(window->DBGrid_bg, QStringLiteral("新条目"));
        } else {
            typeIntoEditor(*window, QStringLiteral("新的内容"));
        }
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Insert);
        const QStringList made = inGrid ? QStringList{QStringLiteral("新条目"), QString()}
                                        : QStringList{QString(), QStringLiteral("新的内容")};

        // The new file shows 生活.
        QVERIFY(replaceDataFile(notebook));
        notebook.setSetting(store::schema::settings::kGroup, 2);
        if (!groupThere)
            notebook.setGroups({{0, QStringLiteral("全部")}, {2, QStringLiteral("生活")}});
        const QString newEntries = QStringLiteral("SELECT 分组, 标题, 内容 FROM 墨笺锦匣 WHERE rowid > ?");
        const qint64 last = notebook.scalar(QStringLiteral("SELECT max(rowid) FROM 墨笺锦匣")).toInteger();

        testsupport::ModalAnswerer answerer;
        QCOMPARE(openTheNewFile(*window, answerer), QString());
        const int storedIn = groupThere ? madeIn : 2;
        QCOMPARE(window->DBLookupComboBox_fz->text(), groupThere ? (inGrid ? QStringLiteral("工作") : QStringLiteral("学习"))
                                                                 : QStringLiteral("生活"));
        if (!groupThere) {
            QCOMPARE(answerer.texts().size(), 2);
            const QString told = answerer.texts().last();
            QVERIFY2(told.contains(inGrid ? QStringLiteral("“工作”") : QStringLiteral("“学习”"))
                         && told.contains(QStringLiteral("没有保存")),
                     qPrintable(told));
            QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Insert);
            QCOMPARE(notebook.rows(newEntries, {last}), QList<QStringList>{});
            window->Button_bcClick();
        }
        QVERIFY(!window->ADOTable_mjjx.isEditing());
        QCOMPARE(notebook.rows(newEntries, {last}), (QList<QStringList>{QStringList{QString::number(storedIn)} + made}));
        QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), made.first());
        QCOMPARE(window->DBMemo_nr->toPlainText(), made.last());
    }

    // A file that does not open as a notebook (another file, or one still
    // being copied) in place of the data file: the window says why and stays
    // as it was, with the text typed; nothing is written to either file.
    void aNewFileThatIsNoNotebookLeavesTheWindowAsItWas()
    {
        DamagedNotebook notebook(Damage::None, 5);
        auto window = testsupport::openNotebookWindow(notebook);
        typeIntoEditor(*window, QStringLiteral("新打的字"));
        const QString typed = window->DBMemo_nr->toPlainText();
        notebook.closeReader();
        const QByteArray before = fileBytes(notebook.dataFile());
        QVERIFY(QFile::rename(notebook.dataFile(), notebook.dataFile() + QStringLiteral(".old")));
        QFile other(notebook.dataFile());
        QVERIFY(other.open(QIODevice::WriteOnly));
        const QByteArray junk = QByteArray("不是笔记本").repeated(1000);
        QVERIFY(other.write(junk) == junk.size());
        other.close();

        testsupport::ModalAnswerer answerer;
        const QString failure = openTheNewFile(*window, answerer);
        QVERIFY2(failure.contains(notebook.dataFile()), qPrintable(failure));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Edit);
        QCOMPARE(window->DBMemo_nr->toPlainText(), typed);
        QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), DamagedNotebook::title(1));

        answerer.expect<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        QVERIFY(window->close());
        QVERIFY(answerer.waitUntilAnswered());
        window.reset();
        QCOMPARE(fileBytes(notebook.dataFile()), junk);
        QCOMPARE(fileBytes(notebook.dataFile() + QStringLiteral(".old")), before);
    }

    // A new file that did not open (a sync tool still copying it) is not
    // offered again while it stays as it was, and is offered again once
    // another file stands there: the text typed is then stored in it.
    void aNewFileThatDidNotOpenIsOfferedAgainOnceReplaced()
    {
        DamagedNotebook notebook(Damage::None, 5);
        auto window = testsupport::openNotebookWindow(notebook);
        typeIntoEditor(*window, QStringLiteral("新打的字"));
        notebook.closeReader();
        const QString finished = notebook.folder() + QStringLiteral("/finished.dat");
        QVERIFY(QFile::copy(notebook.dataFile(), finished));
        QVERIFY(QFile::rename(notebook.dataFile(), notebook.dataFile() + QStringLiteral(".old")));
        QFile partial(notebook.dataFile());
        QVERIFY(partial.open(QIODevice::WriteOnly));
        QVERIFY(partial.write(QByteArray(4096, '\0')) == 4096);
        partial.close();

        testsupport::ModalAnswerer answerer;
        const QString failure = openTheNewFile(*window, answerer);
        QVERIFY2(failure.contains(notebook.dataFile()), qPrintable(failure));
        answerer.clear();
        window->checkDataFile();
        QCOMPARE(answerer.texts(), QStringList());

        QVERIFY(renameIntoPlace(finished, notebook));
        QCOMPARE(openTheNewFile(*window, answerer), QString());
        const QString stored = notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE rowid = 1")).toText();
        QVERIFY2(stored.endsWith(QStringLiteral("新打的字")), qPrintable(stored));
        QVERIFY(!window->ADOTable_mjjx.isEditing());
    }

    // An offer declined is not made again while another program goes on
    // writing the new file, only for yet another file in its place.
    void aDeclinedOfferIsMadeAgainOnlyForAnotherFile()
    {
        DamagedNotebook notebook(Damage::None, 5);
        auto window = testsupport::openNotebookWindow(notebook);
        QVERIFY(replaceDataFile(notebook));
        testsupport::ModalAnswerer answerer;
        expectTheOfferToOpenTheNewFile(answerer, QMessageBox::No);
        window->checkDataFile();
        QVERIFY(answerer.waitUntilAnswered());

        notebook.addEntry(1, QStringLiteral("另一个程序加的"));
        answerer.clear();
        window->checkDataFile();
        QCOMPARE(answerer.texts(), QStringList());

        // Yet another file in its place.
        notebook.closeReader();
        const QString another = notebook.folder() + QStringLiteral("/another.dat");
        QVERIFY(QFile::copy(notebook.dataFile(), another));
        QVERIFY(renameIntoPlace(another, notebook));
        expectTheOfferToOpenTheNewFile(answerer, QMessageBox::No);
        window->checkDataFile();
        QVERIFY(answerer.waitUntilAnswered());
        QCOMPARE(answerer.texts().size(), 1);
    }

    // A deleted data file: the window says so once, stores nothing and closes.
    void aDeletedFileIsSaidAndTheWindowCloses()
    {
        DamagedNotebook notebook(Damage::None, 5);
        auto window = testsupport::openNotebookWindow(notebook);
        notebook.closeReader();
        QVERIFY(QFile::remove(notebook.dataFile()));
        testsupport::ModalAnswerer answerer;
        window->checkDataFile();
        window->checkDataFile();
        QCOMPARE(answerer.messages().size(), 1);
        QVERIFY2(answerer.messages().first().text.contains(notebook.dataFile() + QStringLiteral(" 已被删除")),
                 qPrintable(answerer.messages().first().text));
        QCOMPARE(window->windowTitle(), QStringLiteral("墨笺锦匣 [已删除]"));
        typeIntoEditor(*window, QStringLiteral("改动"));
        try {
            window->Button_bcClick();
            QFAIL("a store into a deleted file said nothing");
        } catch (const store::DataError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("已被删除")), qPrintable(error.message()));
        }
        answerer.expect<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); });
        QVERIFY(window->close());
        QVERIFY(answerer.waitUntilAnswered());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList{});
        QVERIFY(!QFileInfo::exists(notebook.dataFile()));
    }
};

MJJX_TEST(DamagedWindowTest)
#include "DamagedWindowTest.moc"
