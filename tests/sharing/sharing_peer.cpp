// The second program of the sharing tests, started by the test process.
//
//   sharing_peer window <program path>
//     Opens the notebook window of a program at that path (its data file lies
//     beside it) offscreen, as the program does at start, and prints "ready".
//     Then it runs one command per line of stdin and answers each with the
//     messages shown meanwhile, "box <text>" for each (information messages
//     and the error box alike, line breaks as "\n"), and then "ok <result>":
//       show <title>     makes the entry with that title current; its text
//       append <text>    types the text at the end of the entry's text
//       save             clicks 保存
//       escape           presses Esc in the title grid
//       retitle <title>  stores a new title for the current entry
//       delete           clicks 删除
//       text             the text the editor shows
//       addgroup         clicks 增加 in the groups dialog; the new group's id
//       compact          clicks 压缩
//       close            closes the window; "closed" or "open"
//       quit             ends the program
//
//   sharing_peer hammer <data file>
//     Stores a new entry titled "h<n>" every millisecond or so, without the
//     programs' mark (as another tool would), and reports each: "C <n>" once
//     the write returned, "F <n> <message>" when it failed; the connection is
//     then opened anew. Stops when stdin ends.

#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "controls/ErrorBoundary.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "support/Typing.h"
#include "windows/base/Application.h"
#include "windows/base/ErrorBox.h"
#include "windows/dialogs/Unit_fz.h"
#include "windows/main/Unit_mjjx.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

namespace entry = store::schema::entries;

void say(const QString& line)
{
    QByteArray out = line.toUtf8();
    out.replace('\n', "\\n");
    out += '\n';
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    std::fflush(stdout);
}

// The notebook window and the commands that drive it.
class Driver {
public:
    explicit Driver(const QString& dataFile) : m_window(dataFile)
    {
        errorbox::setReporter([this](const QString& message) { m_shown << message; });
        QObject::connect(&m_answering, &QTimer::timeout, [this] { answerModalWindow(); });
        m_answering.start(5);
        m_window.FormCreate();
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            std::fprintf(stderr, "sharing_peer: the window was not exposed\n");
    }

    void run(const QString& line)
    {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        QString result;
        boundary::run([&] { result = perform(command, argument); });
        for (const QString& message : m_shown)
            say(QStringLiteral("box ") + message);
        m_shown.clear();
        say(QStringLiteral("ok ") + result);
    }

private:
    QString perform(const QString& command, const QString& argument)
    {
        DBMemo* memo = m_window.DBMemo_nr;
        if (command == "show") {
            if (!m_window.ADOTable_mjjx.locate(entry::kTitle, argument))
                return QStringLiteral("no such entry");
            return memo->toPlainText();
        }
        if (command == "append") {
            memo->setFocus();
            memo->moveCursor(QTextCursor::End);
            testsupport::typeText(memo, argument);
        } else if (command == "save") {
            QTest::mouseClick(m_window.Button_bc, Qt::LeftButton);
        } else if (command == "escape") {
            m_window.DBGrid_bg->setFocus();
            QTest::keyClick(m_window.DBGrid_bg, Qt::Key_Escape);
        } else if (command == "retitle") {
            m_window.ADOTable_mjjx.edit();
            m_window.ADOTable_mjjx.setValue(entry::kTitle, argument);
            m_window.ADOTable_mjjx.post();
        } else if (command == "delete") {
            QTest::mouseClick(m_window.Button_shch, Qt::LeftButton);
        } else if (command == "text") {
            return memo->toPlainText();
        } else if (command == "addgroup") {
            return addGroup();
        } else if (command == "compact") {
            QTest::mouseClick(m_window.Button_ys, Qt::LeftButton);
        } else if (command == "close") {
            m_window.close();
            return m_window.isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
        } else if (command == "quit") {
            QCoreApplication::quit();
        } else {
            return QStringLiteral("unknown command ") + command;
        }
        return {};
    }

    QString addGroup()
    {
        QString id = QStringLiteral("no dialog");
        m_inGroupsDialog = [&](TForm_fz& dialog) {
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
            id = m_window.ADOTable_fz.asText(store::schema::groups::kId);
            QTest::mouseClick(dialog.Button_fh, Qt::LeftButton);
        };
        QTest::mouseClick(m_window.Button_fz, Qt::LeftButton);
        m_inGroupsDialog = nullptr;
        return id;
    }

    // A user's answer to the modal window that has opened: OK to a message
    // box, which is recorded; the command's steps in the groups dialog.
    void answerModalWindow()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == m_answered)
            return;
        m_answered = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_shown << box->text();
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->reject();
        } else if (auto* dialog = qobject_cast<TForm_fz*>(modal); dialog && m_inGroupsDialog) {
            std::exchange(m_inGroupsDialog, nullptr)(*dialog);
        } else {
            modal->close();
        }
    }

    TForm_mjjx m_window;
    QStringList m_shown;
    QTimer m_answering;
    QPointer<QWidget> m_answered;
    std::function<void(TForm_fz&)> m_inGroupsDialog;
};

int driveWindow(const QString& dataFile)
{
    QApplication::setQuitOnLastWindowClosed(false);
    Driver driver(dataFile);
    say(QStringLiteral("ready"));
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, n);
        // A command may wait in a dialog's own loop: no line is read meanwhile.
        input.setEnabled(false);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            driver.run(line);
        }
        input.setEnabled(true);
    });
    return QCoreApplication::exec();
}

bool inputEnded()
{
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0)
        return false;
    char c;
    return ::read(STDIN_FILENO, &c, 1) <= 0;
}

int hammer(const QString& dataFile)
{
    sqlite3* db = nullptr;
    for (int n = 1; !inputEnded(); ++n) {
        try {
            if (!db)
                db = store::sqlite::openKeyed(dataFile, store::dataPassword());
            store::sqlite::Statement insert(db, QStringLiteral("INSERT INTO 墨笺锦匣 (分组, 标题, 内容) VALUES (1, ?1, '锤')"));
            insert.bind(1, store::Value(QStringLiteral("h%1").arg(n)));
            insert.step();
            say(QStringLiteral("C %1").arg(n));
        } catch (const store::DataError& e) {
            say(QStringLiteral("F %1 %2").arg(n).arg(e.message()));
            sqlite3_close(db);
            db = nullptr;
        }
        ::usleep(1000);
    }
    sqlite3_close(db);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == "window")
        return driveWindow(arguments[2]);
    if (arguments.size() == 3 && arguments[1] == "hammer")
        return hammer(arguments[2]);
    std::fprintf(stderr, "usage: sharing_peer window <program path> | hammer <data file>\n");
    return 2;
}
