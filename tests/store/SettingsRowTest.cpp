#include "StoreFixture.h"

#include "store/notebook/SettingsRow.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

// The columns looked at: one of each store's fields, and one of the fields
// only the bound controls write.
const QString kSeen = QStringLiteral("SELECT Left, 指针, 自动换行, 最前面, Charset, 搜索内容 FROM 初始化");

}  // namespace

// Each store of the settings row writes its own fields and nothing else:
// what another program stored meanwhile in the other fields stays, and its
// own fields go in over the other program's.
class SettingsRowTest : public QObject {
    Q_OBJECT

private slots:
    void eachStoreWritesItsOwnFields_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("closing") << "window" << QStringList{"10", "4", "1", "1", "99", "另一个"};
        QTest::newRow("word wrap") << "wrap" << QStringList{"77", "77", "0", "1", "99", "另一个"};
        QTest::newRow("stay on top") << "top" << QStringList{"77", "77", "1", "0", "99", "另一个"};
        QTest::newRow("font") << "font" << QStringList{"77", "77", "1", "1", "134", "另一个"};
    }
    void eachStoreWritesItsOwnFields()
    {
        QFETCH(QString, which);
        QFETCH(QStringList, seen);
        ConnectedNotebook notebook;
        store::TableView view(notebook.connection, kSettingsTable);
        store::SettingsRow settings(view);
        view.open();
        const store::FontSettings font = settings.font();
        notebook.exec(QStringLiteral("UPDATE 初始化 SET Left = 77, 指针 = 77, 自动换行 = 1, 最前面 = 1, Charset = 99, "
                                     "搜索内容 = '另一个'"));

        if (which == "window") {
            settings.storeWindowState(QRect(10, 20, 500, 300), QStringLiteral("标题 DESC"), 5);
        } else if (which == "wrap") {
            settings.storeWordWrap(false);
        } else if (which == "top") {
            settings.storeStayOnTop(false);
        } else {
            store::FontSettings changed = font;
            changed.charset = 134;
            settings.storeFont(changed);
        }
        QCOMPARE(notebook.rows(kSeen).value(0), seen);
        QCOMPARE(view.state(), store::ViewState::Browse);
    }

    // What closing stored is what the next start reads.
    void theWindowStateReadsBackAsStored()
    {
        ConnectedNotebook notebook;
        store::TableView view(notebook.connection, kSettingsTable);
        store::SettingsRow settings(view);
        view.open();
        settings.storeWindowState(QRect(-30, 20, 500, 300), QStringLiteral("标题 DESC"), -1);
        view.close();
        view.open();
        QCOMPARE(settings.windowFrame(), QRect(-30, 20, 500, 300));
        QCOMPARE(settings.sort(), QStringLiteral("标题 DESC"));
        QCOMPARE(settings.rowOffset(), -2);
    }
};

MJJX_TEST(SettingsRowTest)
#include "SettingsRowTest.moc"
