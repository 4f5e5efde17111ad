#include "store/files/Compaction.h"
#include "store/engine/DataError.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

// The window cannot come back after a compaction when its data file is gone
// meanwhile (taken away by another hand while the copy was checked): the
// user is told why, and can still close the window.
class CompactionLeavesNoFileTest : public QObject {
    Q_OBJECT

private slots:
    void aWindowWithoutItsFileStillCloses()
    {
        TestNotebook notebook;
        notebook.closeReader();
        auto window = testsupport::openNotebookWindow(notebook);
        const QString dataFile = notebook.dataFile();
        window->compactionProbe = [dataFile](store::CompactionStep step) {
            if (step != store::CompactionStep::Replace)
                return;
            QFile::rename(dataFile, dataFile + QStringLiteral(".away"));
            throw store::DataError(QStringLiteral("磁盘已满"));
        };
        testsupport::takeReportedErrors();

        QTest::mouseClick(window->Button_ys, Qt::LeftButton);

        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        // Both causes: the compaction's own failure, and the missing file.
        QVERIFY2(errors[0].startsWith(QStringLiteral("压缩数据文件失败")), qPrintable(errors[0]));
        QVERIFY2(errors[0].contains(QStringLiteral("磁盘已满")), qPrintable(errors[0]));
        QVERIFY2(errors[0].contains(QStringLiteral("找不到数据文件")), qPrintable(errors[0]));
        QVERIFY(!window->ADOConnection_mjjx.isConnected());
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
        QVERIFY(QFile::exists(dataFile + QStringLiteral(".away")));  // the notebook itself is whole, elsewhere
    }
};

MJJX_TEST(CompactionLeavesNoFileTest)
#include "CompactionLeavesNoFileTest.moc"
