#include "Peer.h"

#include "store/notebook/Schema.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "windows/dialogs/Unit_fz.h"

#include <QPushButton>
#include <QTest>

namespace groupColumn = store::schema::groups;

// Two copies of the program add groups to one notebook, each from its groups
// dialog, whose list was read before the other's adds: every new group gets
// an id of its own, taken from the file as it is stored.
class SharedGroupsTest : public QObject {
    Q_OBJECT

private slots:
    void twoCopiesAddingGroupsNeverShareAnId()
    {
        TestNotebook notebook;  // the groups 全部 (0) and 笔记 (1)
        auto window = testsupport::openNotebookWindow(notebook);
        Peer peer({QStringLiteral("window"), notebook.dataFile()});
        QCOMPARE(peer.readLine(), QStringLiteral("ready"));

        QStringList ids;
        bool shown = false;
        testsupport::ModalAnswerer answerer;
        answerer.expect<TForm_fz>([&](TForm_fz& dialog) {
            shown = true;
            // The other copy adds while this dialog shows the list as it was.
            ids << peer.command(QStringLiteral("addgroup")).result;
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
            ids << window->ADOTable_fz.asText(groupColumn::kId);
            ids << peer.command(QStringLiteral("addgroup")).result;
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
            ids << window->ADOTable_fz.asText(groupColumn::kId);
            QTest::mouseClick(dialog.Button_fh, Qt::LeftButton);
        });
        QTest::mouseClick(window->Button_fz, Qt::LeftButton);
        QVERIFY(answerer.waitUntilAnswered());

        QVERIFY(shown);
        QCOMPARE(ids, (QStringList{"2", "3", "4", "5"}));
        QStringList stored;
        for (const QStringList& row : notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid")))
            stored << row.join(QLatin1Char(':'));
        QCOMPARE(stored, (QStringList{"0:全部", "1:笔记", "2:分组", "3:分组", "4:分组", "5:分组"}));
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
        QCOMPARE(peer.command(QStringLiteral("close")).result, QStringLiteral("closed"));
        QCOMPARE(peer.wait(), 0);
    }
};

MJJX_TEST(SharedGroupsTest)
#include "SharedGroupsTest.moc"
