#include "Peer.h"

#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/Schema.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QPushButton>
#include <QMessageBox>
#include <QTest>

namespace settingColumn = store::schema::settings;

namespace {

const QString kChangedByOther = QStringLiteral("另一个程序已经修改了这条记录");
const QString kGone = QStringLiteral("这条记录已不在数据文件里");

void appendText(TForm_mjjx& window, const QString& text)
{
    window.DBMemo_nr->setFocus();
    window.DBMemo_nr->moveCursor(QTextCursor::End);
    testsupport::typeText(window.DBMemo_nr, text);
}

}  // namespace

// Two copies of the program show the same entry: this process and a peer
// process, each with its notebook window. While this one types, the other
// stores a change of the entry; this one's 保存 then never overwrites it
// unseen.
class SharedEntryTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    void aStoredChangeOfTheOtherCopyIsNeverLostSilently_data()
    {
        QTest::addColumn<QString>("other");  // what the peer does: "append", "delete" or "retitle"
        QTest::addColumn<QString>("store");  // how this copy stores its text: "save" (保存) or "close"
        QTest::addColumn<QString>("then");   // what it does after that: the same "again", or "escape"
        QTest::addColumn<QString>("error");  // what storing said the first time, or ""
        QTest::addColumn<QString>("title");  // the entry as the file holds it in the end
        QTest::addColumn<QString>("text");
        QTest::newRow("saved again: overwrites knowingly")
            << "append" << "save" << "again" << kChangedByOther << "共同" << "原文 A2";
        QTest::newRow("Esc: shows the other's version")
            << "append" << "save" << "escape" << kChangedByOther << "共同" << "原文 B";
        QTest::newRow("closed again: the second close stores it")
            << "append" << "close" << "again" << kChangedByOther << "共同" << "原文 A2";
        QTest::newRow("deleted by the other") << "delete" << "save" << "" << kGone << "" << "";
        QTest::newRow("title changed by the other: both kept")
            << "retitle" << "save" << "" << "" << "他的题" << "原文 A2";
    }
    void aStoredChangeOfTheOtherCopyIsNeverLostSilently()
    {
        QFETCH(QString, other);
        QFETCH(QString, store);
        QFETCH(QString, then);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        TestNotebook notebook;
        notebook.setSetting(settingColumn::kGroup, 1);
        notebook.addEntry(1, QStringLiteral("共同"), QStringLiteral("原文"));
        const auto storedEntry = [&] {
            return notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣")).value(0).join(QLatin1Char('|'));
        };
        auto window = testsupport::openNotebookWindow(notebook);
        Peer peer({QStringLiteral("window"), notebook.dataFile()});
        QCOMPARE(peer.readLine(), QStringLiteral("ready"));
        QCOMPARE(peer.command(QStringLiteral("show 共同")).result, QStringLiteral("原文"));
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("原文"));

        appendText(*window, QStringLiteral(" A2"));
        const Peer::Reply stored = other == "append"   ? (peer.command(QStringLiteral("append  B")),
                                                          peer.command(QStringLiteral("save")))
                                   : other == "delete" ? peer.command(QStringLiteral("delete"))
                                                       : peer.command(QStringLiteral("retitle 他的题"));
        QVERIFY(stored.answered);
        QCOMPARE(stored.boxes, QStringList());
        const QString othersEntry = storedEntry();

        // Closing over an edit it cannot store asks whether to give it up;
        // the user keeps it.
        QStringList asked;
        const auto storeHere = [&] {
            if (store == "save") {
                QTest::mouseClick(window->Button_bc, Qt::LeftButton);
                return;
            }
            testsupport::ModalAnswerer answerer;
            answerer.answerMessagesWith(QMessageBox::No);
            window->close();
            asked = answerer.texts();
        };
        storeHere();

        const QStringList errors = testsupport::takeReportedErrors() + asked;
        if (error.isEmpty()) {
            QCOMPARE(errors, QStringList());
            QCOMPARE(testsupport::gridTitles(*window), QStringList{title});  // the other's title shows
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].contains(error), qPrintable(errors[0]));
            QCOMPARE(storedEntry(), othersEntry);  // nothing written
            QVERIFY(window->ADOTable_mjjx.isEditing());
            QVERIFY(window->isVisible());  // a close that stores nothing leaves the window open
        }
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("原文 A2"));  // what was typed stays

        if (then == "again") {
            storeHere();
            QCOMPARE(testsupport::takeReportedErrors() + asked, QStringList());
            QCOMPARE(window->isVisible(), store == "save");
        } else if (then == "escape") {
            window->DBGrid_bg->setFocus();
            QTest::keyClick(window->DBGrid_bg, Qt::Key_Escape);
            QVERIFY(!window->ADOTable_mjjx.isEditing());
            QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("原文 B"));
        }
        QCOMPARE(storedEntry(), title.isEmpty() ? QString() : title + QLatin1Char('|') + text);

        if (other == "append") {
            // The other copy read its own text last: its next 保存 does not
            // overwrite what this one stored either.
            peer.command(QStringLiteral("append  B2"));
            const Peer::Reply again = peer.command(QStringLiteral("save"));
            QCOMPARE(again.boxes.size(), then == "escape" ? 0 : 1);
            if (then != "escape") {
                QVERIFY2(again.boxes[0].startsWith(kChangedByOther), qPrintable(again.boxes[0]));
                QCOMPARE(storedEntry(), title + QLatin1Char('|') + text);
                QCOMPARE(peer.command(QStringLiteral("escape")).boxes, QStringList());
                QCOMPARE(peer.command(QStringLiteral("text")).result, text);
            }
        }
        const Peer::Reply closed = peer.command(QStringLiteral("close"));
        QCOMPARE(closed.boxes, QStringList());
        QCOMPARE(closed.result, QStringLiteral("closed"));
        QCOMPARE(peer.wait(), 0);
    }
};

MJJX_TEST(SharedEntryTest)
#include "SharedEntryTest.moc"
