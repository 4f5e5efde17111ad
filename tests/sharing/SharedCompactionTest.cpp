#include "Peer.h"

#include "controls/DBMemo.h"
#include "store/files/Compaction.h"
#include "store/notebook/Schema.h"
#include "store/engine/UseMark.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>

namespace settingColumn = store::schema::settings;

namespace {

const QString kInUse = QStringLiteral("另一个程序正在使用数据文件，现在不能压缩。");

// Long entries, most of them deleted again: free pages a compaction gives
// back. The group 笔记 (1) keeps 共同 and 甲.
void fillAndThin(TestNotebook& notebook)
{
    notebook.setSetting(settingColumn::kGroup, 1);
    notebook.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < 150; ++i)
        notebook.addEntry(2, QStringLiteral("旧%1").arg(i), QStringLiteral("很长的内容").repeated(200));
    notebook.exec(QStringLiteral("COMMIT"));
    notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣"));
    notebook.addEntry(1, QStringLiteral("共同"), QStringLiteral("原文"));
    notebook.addEntry(1, QStringLiteral("甲"), QStringLiteral("甲文"));
}

qint64 freePages(TestNotebook& notebook)
{
    return notebook.scalar(QStringLiteral("PRAGMA freelist_count")).toInteger();
}

QString storedText(TestNotebook& notebook, const QString& title)
{
    return notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = ?1"), {title}).toText();
}

void saveAppended(TForm_mjjx& window, const QString& title, const QString& text)
{
    QVERIFY(window.ADOTable_mjjx.locate(QStringLiteral("标题"), title));
    window.DBMemo_nr->setFocus();
    window.DBMemo_nr->moveCursor(QTextCursor::End);
    testsupport::typeText(window.DBMemo_nr, text);
    QTest::mouseClick(window.Button_bc, Qt::LeftButton);
}

}  // namespace

// Compaction replaces the data file, so it runs only while no other copy of
// the program has the file open: with a second copy open it is refused and
// says so, and both copies go on storing and closing; once the other copy has
// closed, it runs.
class SharedCompactionTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QCOMPARE(testsupport::takeReportedErrors(), QStringList()); }

    void refusedWhileAnotherCopyIsOpenAndBothCopiesGoOn()
    {
        TestNotebook notebook;
        fillAndThin(notebook);
        QVERIFY(freePages(notebook) > 50);
        auto window = testsupport::openNotebookWindow(notebook);
        Peer peer({QStringLiteral("window"), notebook.dataFile()});
        QCOMPARE(peer.readLine(), QStringLiteral("ready"));
        testsupport::ModalAnswerer answerer;

        QTest::mouseClick(window->Button_ys, Qt::LeftButton);

        QCOMPARE(answerer.texts(), QStringList{kInUse});
        QCOMPARE(answerer.messages().first().caption, QStringLiteral("信息"));
        QCOMPARE(answerer.messages().first().icon, QMessageBox::Information);
        QVERIFY(freePages(notebook) > 50);  // not compacted
        QVERIFY(!QFileInfo::exists(store::workFilePath(notebook.dataFile())));
        // This copy is back on the file and has marked it again.
        QVERIFY(!store::UseMark::exclusive(notebook.dataFile()));
        saveAppended(*window, QStringLiteral("甲"), QStringLiteral(" 压缩被拒后"));
        QCOMPARE(storedText(notebook, QStringLiteral("甲")), QStringLiteral("甲文 压缩被拒后"));

        // The other copy is refused too, and stores and closes as ever.
        QCOMPARE(peer.command(QStringLiteral("compact")).boxes, QStringList{kInUse});
        QCOMPARE(peer.command(QStringLiteral("show 共同")).result, QStringLiteral("原文"));
        peer.command(QStringLiteral("append  乙"));
        QCOMPARE(peer.command(QStringLiteral("save")).boxes, QStringList());
        QCOMPARE(storedText(notebook, QStringLiteral("共同")), QStringLiteral("原文 乙"));
        const Peer::Reply closed = peer.command(QStringLiteral("close"));
        QCOMPARE(closed.boxes, QStringList());
        QCOMPARE(closed.result, QStringLiteral("closed"));
        QCOMPARE(peer.wait(), 0);

        // Alone now: the compaction runs, and this copy goes on storing.
        notebook.closeReader();  // it would go on reading the replaced file
        answerer.clear();
        QTest::mouseClick(window->Button_ys, Qt::LeftButton);
        QCOMPARE(answerer.texts(), QStringList());
        QCOMPARE(freePages(notebook), 0);
        QVERIFY(!store::UseMark::exclusive(notebook.dataFile()));
        saveAppended(*window, QStringLiteral("甲"), QStringLiteral(" 压缩后"));
        QCOMPARE(storedText(notebook, QStringLiteral("甲")), QStringLiteral("甲文 压缩被拒后 压缩后"));
        QCOMPARE(storedText(notebook, QStringLiteral("共同")), QStringLiteral("原文 乙"));
        window->close();
        QVERIFY(!window->isVisible());
    }
};

MJJX_TEST(SharedCompactionTest)
#include "SharedCompactionTest.moc"
