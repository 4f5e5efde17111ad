#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBMemo.h"
#include "store/Schema.h"
#include "support/DamagedNotebook.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/PendingEvents.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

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

}  // namespace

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
        const QString copy = notebook.folder() + QStringLiteral("/copy.dat");
        QVERIFY(QFile::copy(notebook.dataFile(), copy));
        notebook.closeReader();
        QVERIFY(QFile::rename(notebook.dataFile(), notebook.dataFile() + QStringLiteral(".old")));
        QVERIFY(QFile::rename(copy, notebook.dataFile()));
        notebook.addEntry(1, QStringLiteral("另一个程序加的"));
        if (changedThere)
            notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 内容 = '别处改的' WHERE rowid = 1"));

        testsupport::ModalAnswerer answerer;
        answerer.expect<QMessageBox>([](QMessageBox& box) {
            QVERIFY2(box.text().contains(QStringLiteral("已被另一个程序替换")), qPrintable(box.text()));
            box.button(QMessageBox::Yes)->click();
        });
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
