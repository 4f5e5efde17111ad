#pragma once

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/views/TableView.h"
#include "support/TestNotebook.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

// Known digests, computed by digests.py.
namespace digests {
inline const QString empty = QStringLiteral("3opkpf7ficoog5mqds5n");
inline const QString abc123 = QStringLiteral("K7ghte7kxijw58fklp7R");          // "abc123"
inline const QString chinese = QStringLiteral("NtxiJ57AcvlnwTtm5yjY");         // "墨笺锦匣"
inline const QString oldPassword = QStringLiteral("fgnwvjp9hAw4nj6y4H3B");     // "旧密码1"
inline const QString newPassword = QStringLiteral("a7hpI7TZoXmn84lERzEU");     // "新密码abc"
}  // namespace digests

// Types the text into the widget: ASCII as key presses, anything else as the
// input method commits it.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(widget, &commit);
        }
    }
}

// What the main window has open at start: the users view of the notebook, on
// its own connection, and a stand-in for the (hidden) main window.
struct UsersView {
    explicit UsersView(const TestNotebook& notebook)
    {
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        users = std::make_unique<store::TableView>(connection, QStringLiteral("用户表"));
        users->open();
    }

    store::NotebookConnection connection;
    std::unique_ptr<store::TableView> users;
    QWidget mainWindow;
};

// A fresh data file whose users row holds the given name and digest.
struct PreparedNotebook {
    PreparedNotebook(const QString& user, const QString& digest)
    {
        notebook.exec(QStringLiteral("UPDATE 用户表 SET 用户 = ?1, 密码 = ?2"), {store::Value(user), store::Value(digest)});
    }

    // What is really in the file.
    QString storedUser() { return notebook.scalar(QStringLiteral("SELECT 用户 FROM 用户表")).toText(); }
    QString storedDigest() { return notebook.scalar(QStringLiteral("SELECT 密码 FROM 用户表")).toText(); }

    TestNotebook notebook;
};

struct AccessFixture : PreparedNotebook, UsersView {
    AccessFixture(const QString& user, const QString& digest) : PreparedNotebook(user, digest), UsersView(notebook) {}
};
