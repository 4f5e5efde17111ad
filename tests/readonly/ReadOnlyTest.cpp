#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"
#include "support/PendingEvents.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace settingColumn = store::schema::settings;

namespace {

using Kind = store::WriteAccess::Kind;

// The window as the program opens it, on a data file whose file or folder is
// said to be read-only: as root every file can be written, so the test
// answers the question the program asks the system.
std::unique_ptr<TForm_mjjx> openWindow(TestNotebook& notebook, Kind kind)
{
    auto window = std::make_unique<TForm_mjjx>(notebook.dataFile());
    const QString path = kind == Kind::FolderReadOnly ? notebook.folder() : notebook.dataFile();
    window->writeAccessProbe = [kind, path](const QString&) { return store::WriteAccess{kind, path}; };
    window->FormCreate();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("notebook window not exposed");
    return window;
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

// A data file, or its folder, that cannot be written: the notebook opens for
// reading, says so once, fails every store with a message that says why and
// keeps what was typed; closing always ends the program, unless the user
// keeps an edit that cannot be stored.
class ReadOnlyTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    void opensForReadingAndSaysSoOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("told");  // part of the one message; empty: no message
        QTest::newRow("read-only file") << Kind::FileReadOnly << "墨笺锦匣 [只读]" << "是只读的";
        QTest::newRow("read-only folder") << Kind::FolderReadOnly << "墨笺锦匣 [只读]" << "所在的文件夹";
        QTest::newRow("writable") << Kind::Writable << "墨笺锦匣" << "";
    }
    void opensForReadingAndSaysSoOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, title);
        QFETCH(QString, told);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // At start the word-wrap box is cleared, which would store the setting.
        notebook.setSetting(settingColumn::kWordWrap, 0);
        testsupport::ModalAnswerer answerer;
        auto window = openWindow(notebook, kind);
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(window->isReadOnly(), !told.isEmpty());
        QCOMPARE(testsupport::gridTitles(*window), (QStringList{"周报", "Alpha计划", "会议记录"}));
        QVERIFY(!window->CheckBox_hh->isChecked());
        QCOMPARE(window->DBMemo_nr->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(testsupport::takeReportedErrors(), QStringList{});

        // Once: showing the window again says nothing more.
        testsupport::processPendingEvents();
        window->hide();
        window->show();
        testsupport::processPendingEvents();
        if (told.isEmpty()) {
            QCOMPARE(answerer.messages().size(), 0);
            return;
        }
        QTRY_COMPARE(answerer.messages().size(), 1);
        const testsupport::ShownMessage& message = answerer.messages().first();
        QCOMPARE(message.caption, QStringLiteral("信息"));
        QCOMPARE(message.icon, QMessageBox::Information);
        QVERIFY2(message.text.contains(told), qPrintable(message.text));
        const QString named = kind == Kind::FolderReadOnly ? notebook.folder() : notebook.dataFile();
        QVERIFY2(message.text.contains(named), qPrintable(message.text));
    }

    // A store fails with a message that says why; what was typed stays.
    void aStoreFailsAndKeepsWhatWasTyped_data()
    {
        QTest::addColumn<bool>("inTheGrid");
        QTest::newRow("text typed in the editor") << false;
        QTest::newRow("title typed in the grid") << true;
    }
    void aStoreFailsAndKeepsWhatWasTyped()
    {
        QFETCH(bool, inTheGrid);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.closeReader();
        const QByteArray before = fileBytes(notebook.dataFile());
        testsupport::ModalAnswerer answerer;
        auto window = openWindow(notebook, Kind::FileReadOnly);
        QTRY_COMPARE(answerer.messages().size(), 1);  // the window is the user's again
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* typedInto = inTheGrid ? static_cast<QWidget*>(window->DBGrid_bg) : window->DBMemo_nr;
        typedInto->setFocus();
        testsupport::typeText(typedInto, QStringLiteral("改动"));
        QTest::keyClick(typedInto, Qt::Key_S, Qt::ControlModifier);

        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(notebook.dataFile() + QStringLiteral(" 是只读的")), qPrintable(errors.first()));
        QVERIFY(window->ADOTable_mjjx.isEditing());
        const QString kept = window->ADOTable_mjjx.asText(inTheGrid ? QStringLiteral("标题") : QStringLiteral("内容"));
        QVERIFY2(kept.contains(QStringLiteral("改动")), qPrintable(kept));
        window->ADOTable_mjjx.cancel();
        window->close();
        testsupport::takeReportedErrors();
        QCOMPARE(fileBytes(notebook.dataFile()), before);
    }

    // Closing ends the program whatever cannot be stored; only an entry edit
    // that cannot be stored is asked about, and No keeps the window open
    // with the edit.
    void closingAlwaysEnds_data()
    {
        QTest::addColumn<bool>("readOnly");  // otherwise the file refuses the entry's write
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("giveUp");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("settingsSaved");
        QTest::newRow("read-only, nothing pending") << true << false << false << false << true << false;
        QTest::newRow("read-only, edit given up") << true << true << true << true << true << false;
        QTest::newRow("read-only, edit kept") << true << true << false << true << false << false;
        QTest::newRow("refused write, edit given up") << false << true << true << true << true << true;
        QTest::newRow("refused write, edit kept") << false << true << false << true << false << false;
    }
    void closingAlwaysEnds()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, pending);
        QFETCH(bool, giveUp);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(bool, settingsSaved);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kRowOffset, 7);
        if (!readOnly) {
            notebook.exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE UPDATE ON 墨笺锦匣 BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        }
        std::optional<testsupport::ModalAnswerer> told(std::in_place);
        auto window = openWindow(notebook, readOnly ? Kind::FileReadOnly : Kind::Writable);
        QTRY_COMPARE(told->messages().size(), readOnly ? 1 : 0);
        told.reset();  // the question on closing is answered below
        window->ADOTable_mjjx.goToRow(2);
        if (pending) {
            window->DBMemo_nr->setFocus();
            testsupport::typeText(window->DBMemo_nr, QStringLiteral("未存"));
        }

        std::optional<testsupport::ModalAnswerer> question(std::in_place);
        question->answerMessagesWith(giveUp ? QMessageBox::Yes : QMessageBox::No);
        window->close();
        const QStringList questions = question->texts();
        question.reset();

        QCOMPARE(questions.size(), asked ? 1 : 0);
        if (asked) {
            const QString& question = questions.first();
            QVERIFY2(question.contains(QStringLiteral("放弃")), qPrintable(question));
            QVERIFY2(question.contains(readOnly ? QStringLiteral("只读") : QStringLiteral("disk is full")),
                     qPrintable(question));
        }
        QCOMPARE(window->isVisible(), !closed);
        const QStringList errors = testsupport::takeReportedErrors();
        if (!closed) {
            QCOMPARE(errors, QStringList{});
            QVERIFY(window->ADOTable_mjjx.isEditing());
            QVERIFY(window->DBMemo_nr->toPlainText().contains(QStringLiteral("未存")));
            window->ADOTable_mjjx.cancel();
            return;
        }
        // The settings: saved, or the user was told they were not.
        QCOMPARE(notebook.setting(settingColumn::kRowOffset).toInteger(), settingsSaved ? 1 : 7);
        if (settingsSaved) {
            QCOMPARE(errors, QStringList{});
        } else {
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(QStringLiteral("设置没能保存")), qPrintable(errors.first()));
        }
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 内容 LIKE '%未存%'")).toInteger(), 0);
    }
};

MJJX_TEST(ReadOnlyTest)
#include "ReadOnlyTest.moc"
