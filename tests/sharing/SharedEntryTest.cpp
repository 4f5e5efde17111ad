#include "Peer.h"

#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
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
const QString kOverwrite = QStringLiteral("覆盖");
const QString kTheirs = QStringLiteral("放弃我的修改");
const QString kKeep = QStringLiteral("继续编辑");

// Clicks the button of a conflict question that bears `text`.
void clickButton(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button %1 in: %2").arg(text, box.text())));
}

void appendText(TForm_mjjx& window, const QString& text)
{
    window.DBMemo_nr->setFocus();
    window.DBMemo_nr->moveCursor(QTextCursor::End);
    testsupport::typeText(window.DBMemo_nr, text);
}

}  // namespace

// Two copies of the program show the same entry: this process and a peer
// process, each with its notebook window. While this one types, the other
// stores a change of the entry; whatever then posts this one's edit never
// overwrites it unasked: the user chooses in the conflict question.
class SharedEntryTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    void aStoredChangeOfTheOtherCopyIsNeverLostSilently_data()
    {
        QTest::addColumn<QString>("other");    // what the peer does: "append", "delete" or "retitle"
        QTest::addColumn<QString>("store");    // how this copy posts its text: "save" (保存) or "close"
        QTest::addColumn<QStringList>("answers");  // the user's answers to the conflict questions, in order
        QTest::addColumn<QString>("then");     // what it does after that: "", "close", "escape" or "save"
        QTest::addColumn<QString>("error");    // what the error box said, or ""
        QTest::addColumn<QString>("title");    // the entry as the file holds it in the end
        QTest::addColumn<QString>("text");
        const QString mine = QStringLiteral("原文 A2");
        const QString theirs = QStringLiteral("原文 B");
        QTest::newRow("覆盖") << "append" << "save" << QStringList{kOverwrite} << "" << "" << "共同" << mine;
        QTest::newRow("放弃我的修改") << "append" << "save" << QStringList{kTheirs} << "" << "" << "共同" << theirs;
        QTest::newRow("继续编辑, then 保存 asks again")
            << "append" << "save" << QStringList{kKeep, kOverwrite} << "save" << "" << "共同" << mine;
        QTest::newRow("继续编辑, then closing asks again")
            << "append" << "save" << QStringList{kKeep, kKeep, kTheirs} << "close" << "" << "共同" << theirs;
        QTest::newRow("继续编辑, then Esc in the editor")
            << "append" << "save" << QStringList{kKeep} << "escape" << "" << "共同" << theirs;
        QTest::newRow("closing: 覆盖 stores and closes")
            << "append" << "close" << QStringList{kOverwrite} << "" << "" << "共同" << mine;
        QTest::newRow("deleted by the other") << "delete" << "save" << QStringList() << "" << kGone << "" << "";
        QTest::newRow("title changed by the other: both kept")
            << "retitle" << "save" << QStringList() << "" << "" << "他的题" << mine;
    }
    void aStoredChangeOfTheOtherCopyIsNeverLostSilently()
    {
        QFETCH(QString, other);
        QFETCH(QString, store);
        QFETCH(QStringList, answers);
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

        // Each question shows what the other program stored, and is answered
        // with the next answer; what the file holds while it is open is the
        // other program's entry.
        testsupport::ModalAnswerer answerer;
        for (const QString& answer : answers) {
            answerer.expect<QMessageBox>([&, answer](QMessageBox& box) {
                QVERIFY2(box.text().contains(kChangedByOther), qPrintable(box.text()));
                QVERIFY2(box.detailedText().contains(QStringLiteral("原文 B")) || other != "append",
                         qPrintable(box.detailedText()));
                QCOMPARE(storedEntry(), othersEntry);
                clickButton(box, answer);
            });
        }
        const auto post = [&](const QString& how) {
            if (how == "save") {
                QTest::mouseClick(window->Button_bc, Qt::LeftButton);
            } else if (how == "close") {
                window->close();
            } else if (how == "escape") {
                window->DBMemo_nr->setFocus();
                QTest::keyClick(window->DBMemo_nr, Qt::Key_Escape);
            }
        };
        post(store);
        if (answers.value(0) == kKeep) {
            // Nothing stored, what was typed stays, and the window is open.
            QCOMPARE(storedEntry(), othersEntry);
            QVERIFY(window->ADOTable_mjjx.isEditing());
            QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("原文 A2"));
            QVERIFY(window->isVisible());
            post(then);
            if (then == "close" && window->isVisible())
                post(then);  // kept once more: the next close asks again
        }
        QVERIFY(answerer.waitUntilAnswered());

        const QStringList errors = testsupport::takeReportedErrors();
        if (error.isEmpty()) {
            QCOMPARE(errors, QStringList());
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors[0].contains(error), qPrintable(errors[0]));
            QCOMPARE(storedEntry(), othersEntry);  // nothing written
            QVERIFY(window->ADOTable_mjjx.isEditing());
        }
        QCOMPARE(storedEntry(), title.isEmpty() ? QString() : title + QLatin1Char('|') + text);
        const bool closed = store == "close" || then == "close";
        QCOMPARE(window->isVisible(), !closed);
        if (!closed && error.isEmpty()) {
            QVERIFY(!window->ADOTable_mjjx.isEditing());
            QCOMPARE(window->DBMemo_nr->toPlainText(), text);
            QCOMPARE(testsupport::gridTitles(*window), QStringList{title});
        }

        if (other == "append") {
            // The other copy read its own text last: its next 保存 does not
            // overwrite what this one stored either, and keeping its edit
            // stores nothing.
            peer.command(QStringLiteral("append  B2"));
            const Peer::Reply again = peer.command(QStringLiteral("save"));
            const bool overwritten = text != QStringLiteral("原文 B");
            QCOMPARE(again.boxes.size(), overwritten ? 1 : 0);
            if (overwritten) {
                QVERIFY2(again.boxes[0].startsWith(kChangedByOther), qPrintable(again.boxes[0]));
                QCOMPARE(storedEntry(), title + QLatin1Char('|') + text);
                QCOMPARE(peer.command(QStringLiteral("escape")).boxes, QStringList());
                QCOMPARE(peer.command(QStringLiteral("text")).result, text);
            }
        }
        const Peer::Reply closedPeer = peer.command(QStringLiteral("close"));
        QCOMPARE(closedPeer.boxes, QStringList());
        QCOMPARE(closedPeer.result, QStringLiteral("closed"));
        QCOMPARE(peer.wait(), 0);
    }

    // A post the user has not decided yet never goes through another path:
    // moving to another entry after 继续编辑 asks again, and keeping the edit
    // keeps the entry current.
    void movingToAnotherEntryAsksAgain()
    {
        TestNotebook notebook;
        notebook.setSetting(settingColumn::kGroup, 1);
        notebook.addEntry(1, QStringLiteral("共同"), QStringLiteral("原文"));
        notebook.addEntry(1, QStringLiteral("另一条"), QStringLiteral("别的"));
        auto window = testsupport::openNotebookWindow(notebook);
        Peer peer({QStringLiteral("window"), notebook.dataFile()});
        QCOMPARE(peer.readLine(), QStringLiteral("ready"));
        peer.command(QStringLiteral("show 共同"));
        QVERIFY(window->ADOTable_mjjx.locate(store::schema::entries::kTitle, QStringLiteral("共同")));
        appendText(*window, QStringLiteral(" A2"));
        peer.command(QStringLiteral("append  B"));
        QVERIFY(peer.command(QStringLiteral("save")).boxes.isEmpty());

        testsupport::ModalAnswerer answerer;
        answerer.expect<QMessageBox>([](QMessageBox& box) { clickButton(box, kKeep); });
        answerer.expect<QMessageBox>([](QMessageBox& box) { box.reject(); });  // Esc keeps editing too
        answerer.expect<QMessageBox>([](QMessageBox& box) { clickButton(box, kOverwrite); });
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        const auto moveToOther = [&] {
            const int row = int(testsupport::gridTitles(*window).indexOf(QStringLiteral("另一条")));
            window->DBGrid_bg->setFocus();
            window->DBGrid_bg->setCurrentIndex(window->DBGrid_bg->model()->index(row, 0));
        };
        moveToOther();  // kept: the entry stays current, its edit pending
        QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), QStringLiteral("共同"));
        QVERIFY(window->ADOTable_mjjx.isEditing());
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("原文 A2"));
        moveToOther();  // overwritten: the move goes on
        QVERIFY(answerer.waitUntilAnswered());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
        QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), QStringLiteral("另一条"));
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = '共同'")).value(0).value(0),
                 QStringLiteral("原文 A2"));
        peer.command(QStringLiteral("quit"));
        QCOMPARE(peer.wait(), 0);
    }
};

MJJX_TEST(SharedEntryTest)
#include "SharedEntryTest.moc"
