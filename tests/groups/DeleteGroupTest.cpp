#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace groupColumn = store::schema::groups;

namespace {

const QStringList kGroups{"0:全部", "1:工作", "2:生活", "3:学习"};

}  // namespace

// "删除" deletes the current group at once, without a question, unless its
// name is exactly "全部"; the entries of a deleted group stay in the file.
class DeleteGroupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    // Each case may first rename the row in the grid and store the name.
    void deleteButton_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("rename");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("current");
        QTest::newRow("a group") << 2 << "" << QStringList{"0:全部", "1:工作", "3:学习"} << "学习";
        QTest::newRow("the last group") << 3 << "" << QStringList{"0:全部", "1:工作", "2:生活"} << "生活";
        QTest::newRow("全部 is kept") << 0 << "" << kGroups << "全部";
        QTest::newRow("全部 renamed is deleted") << 0 << "所有" << QStringList{"1:工作", "2:生活", "3:学习"} << "工作";
        QTest::newRow("a group renamed 全部 is kept")
            << 1 << "全部" << QStringList{"0:全部", "1:全部", "2:生活", "3:学习"} << "全部";
        QTest::newRow("a name that only contains 全部 is deleted")
            << 1 << "全部 " << QStringList{"0:全部", "2:生活", "3:学习"} << "生活";
    }
    void deleteButton()
    {
        QFETCH(int, row);
        QFETCH(QString, rename);
        QFETCH(QStringList, stored);
        QFETCH(QString, current);
        GroupsFixture f(kGroups);
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, row);
            if (!rename.isEmpty()) {
                testsupport::typeText(dialog.DBGrid_fz, rename);
                QTest::mouseClick(dialog.Button_bc, Qt::LeftButton);
            }
            QTest::mouseClick(dialog.Button_shch, Qt::LeftButton);
            // Nothing asks: the dialog is still the modal window.
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            QCOMPARE(f.storedGroups(), stored);
            QCOMPARE(gridNames(dialog).size(), stored.size());
            QCOMPARE(f.window->ADOTable_fz.asText(groupColumn::kName), current);
        }));
    }

    // The entries of a deleted group stay with its id; a group added later
    // that gets the same id lists them again.
    void entriesOfADeletedGroupStay()
    {
        GroupsFixture f;
        const QStringList entries = f.storedEntries();
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 2);  // 生活, id 2
            QTest::mouseClick(dialog.Button_shch, Qt::LeftButton);
            QCOMPARE(f.storedGroups(), (QStringList{"0:全部", "1:工作", "3:学习"}));
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
            QCOMPARE(f.storedGroups().constLast(), QStringLiteral("2:分组"));
        }));
        QCOMPARE(f.storedEntries(), entries);
        testsupport::chooseFromList(f.window->DBLookupComboBox_fz, QStringLiteral("分组"));
        QCOMPARE(testsupport::gridTitles(*f.window), (QStringList{"菜谱", "旅行"}));
    }

    // A new row made in the grid and not yet stored is what "删除" drops.
    void aNewGridRowIsDroppedNotAStoredGroup()
    {
        GroupsFixture f(kGroups);
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 1);
            QTest::keyClick(dialog.DBGrid_fz, Qt::Key_Insert);
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Insert);
            QTest::mouseClick(dialog.Button_shch, Qt::LeftButton);
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
            QCOMPARE(gridNames(dialog), (QStringList{"全部", "工作", "生活", "学习"}));
        }));
        QCOMPARE(f.storedGroups(), kGroups);
    }
};

MJJX_TEST(DeleteGroupTest)
#include "DeleteGroupTest.moc"
