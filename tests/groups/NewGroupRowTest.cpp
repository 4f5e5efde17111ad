#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "support/ModalAnswerer.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QPushButton>
#include <QTest>

namespace {

const QStringList kGroups{"0:全部", "1:工作", "3:学习"};

}  // namespace

// In the groups dialog a row made in the grid is a group like one made by
// 增加: it gets the next free id, read when it is stored. And the group that
// lists all entries cannot be deleted from the keyboard either.
class NewGroupRowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void aRowMadeInTheGridGetsTheNextFreeId_data()
    {
        QTest::addColumn<bool>("insertKey");  // otherwise Down past the last row
        QTest::addColumn<bool>("otherProgramTakesTheId");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Insert key") << true << false << "2:新组";
        QTest::newRow("Down past the last row") << false << false << "2:新组";
        // Another program adds a group with id 2 while the name is typed:
        // the id is read when the row is written.
        QTest::newRow("Insert key, id taken meanwhile") << true << true << "4:新组";
        QTest::newRow("Down past the last row, id taken meanwhile") << false << true << "4:新组";
    }
    void aRowMadeInTheGridGetsTheNextFreeId()
    {
        QFETCH(bool, insertKey);
        QFETCH(bool, otherProgramTakesTheId);
        QFETCH(QString, stored);
        GroupsFixture f(kGroups);
        QStringList expected = kGroups;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 2);
            QTest::keyClick(dialog.DBGrid_fz, insertKey ? Qt::Key_Insert : Qt::Key_Down);
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Insert);
            testsupport::typeText(dialog.DBGrid_fz, QStringLiteral("新组"));
            if (otherProgramTakesTheId) {
                f.notebook.exec(QStringLiteral("INSERT INTO 分组 (fz, 分组) VALUES (2, '别处')"));
                expected << QStringLiteral("2:别处");
            }
            QTest::mouseClick(dialog.Button_bc, Qt::LeftButton);
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
        }));
        // A new row lands after every row in the file, wherever it was made.
        QCOMPARE(f.storedGroups(), expected << stored);
    }

    // Ctrl+Delete follows 删除's rule: the group named 全部 is kept without a
    // question; any other is deleted after the grid's question.
    void ctrlDeleteSparesTheGroupOfAllEntries_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("全部") << 0 << false << kGroups;
        QTest::newRow("another group") << 1 << true << QStringList{"0:全部", "3:学习"};
    }
    void ctrlDeleteSparesTheGroupOfAllEntries()
    {
        QFETCH(int, row);
        QFETCH(bool, asked);
        QFETCH(QStringList, left);
        GroupsFixture f(kGroups);
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, row);
            testsupport::ModalAnswerer answerer;  // OK to the question, if one comes
            QTest::keyClick(dialog.DBGrid_fz, Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(answerer.texts(), asked ? QStringList{"Delete record?"} : QStringList{});
        }));
        QCOMPARE(f.storedGroups(), left);
    }
};

MJJX_TEST(NewGroupRowTest)
#include "NewGroupRowTest.moc"
