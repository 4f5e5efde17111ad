#include "support/TestMain.h"
#include "windows/dialogs/FileWorkProgress.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <chrono>

namespace {

QProgressDialog* shownProgress(QWidget& owner)
{
    return owner.findChild<QProgressDialog*>(QStringLiteral("FileWorkProgress"));
}

}  // namespace

// The progress of a long export or import: shown only once the work takes a
// while, and "取消" asks the work to stop.
class FileWorkProgressTest : public QObject {
    Q_OBJECT

private slots:
    void quickWorkShowsNothing()
    {
        QWidget owner;
        owner.show();
        FileWorkProgress progress(&owner, QStringLiteral("正在导出笔记…"), std::chrono::hours(1));
        const store::FileWorkProgress report = progress.report();
        for (int done = 0; done <= 100; ++done)
            QVERIFY(report(done, 100));
        QVERIFY(!shownProgress(owner));
    }

    void longWorkShowsItsProgressAndCanBeCancelled()
    {
        QWidget owner;
        owner.show();
        FileWorkProgress progress(&owner, QStringLiteral("正在导出笔记…"), std::chrono::milliseconds(0));
        const store::FileWorkProgress report = progress.report();
        QVERIFY(report(10, 100));
        QProgressDialog* window = shownProgress(owner);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->maximum(), 100);
        QCOMPARE(window->value(), 10);

        auto* cancel = window->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::qWait(40);  // the window repaints every 30 ms at most
        QVERIFY(!report(20, 100));
    }
};

MJJX_TEST(FileWorkProgressTest)
#include "FileWorkProgressTest.moc"
