#include "support/SmallNotebook.h"

#include "support/TestMain.h"
#include "windows/dialogs/OpeningProgress.h"
#include "windows/main/Unit_mjjx.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>

namespace {

// Whether a progress window of the opening is on screen anywhere.
bool progressWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("OpeningProgress") && widget->isVisible())
            return true;
    }
    return false;
}

// What the progress window showed while the notebook was read.
struct Seen {
    int reports = 0;
    bool shown = false;
    QString caption;
    QString label;
    int value = -1;
    int maximum = -1;
};

// Opens the notebook window as the program does at start, each report of the
// read taking `pause` longer than it does.
Seen openWithProgress(TForm_mjjx& window, OpeningProgress& opening, unsigned long pause)
{
    Seen seen;
    window.FormCreate([&](qint64 read, qint64 expected) {
        QThread::msleep(pause);
        opening.report(read, expected);
        ++seen.reports;
        if (QWidget* shown = opening.window()) {
            seen.shown = seen.shown || shown->isVisible();
            seen.caption = shown->windowTitle();
            seen.label = shown->findChild<QLabel*>()->text();
            seen.value = opening.bar()->value();
            seen.maximum = opening.bar()->maximum();
        }
    });
    return seen;
}

}  // namespace

// At start a large notebook shows how far its reading has come; a small one
// opens without that window.
class OpeningProgressTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void aSlowOpenShowsTheProgressUntilItsOwnerIsDone()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        const int added = 12300;
        notebook.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                     "INSERT INTO 墨笺锦匣 (分组, 标题, 内容) SELECT 2, '条目' || i, '内容' || i FROM n")
                          .arg(added));
        const int total = notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger();
        {
            TForm_mjjx window(notebook.dataFile());
            OpeningProgress opening;
            const Seen seen = openWithProgress(window, opening, 150);
            QVERIFY(seen.reports >= 4);
            QVERIFY(seen.shown);
            QCOMPARE(seen.caption, QStringLiteral("墨笺锦匣"));
            QCOMPARE(seen.label, QStringLiteral("正在打开笔记本…"));
            QCOMPARE(seen.value, total);
            QCOMPARE(seen.maximum, total);
            // Still there until the one who started the opening lets it go.
            QVERIFY(progressWindowShown());
            QCOMPARE(window.ADOTable_mjjx.rowCount(), 3);
        }
        QVERIFY(!progressWindowShown());
    }

    void aQuickOpenNeverShowsIt()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        TForm_mjjx window(notebook.dataFile());
        // Quick is what opens within the delay; a loaded machine running the
        // sanitized build may take longer than the program's 0.4 s to derive
        // the key, so the delay here is one no opening of three rows reaches.
        OpeningProgress opening(std::chrono::minutes(5));
        const Seen seen = openWithProgress(window, opening, 0);
        QVERIFY(seen.reports >= 2);
        QVERIFY(!seen.shown);
        QVERIFY(!opening.window());
        QVERIFY(!progressWindowShown());
    }

    // A failed start goes to its error box without the progress window.
    void aFailedStartLeavesNoProgressWindow()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        TForm_mjjx window(notebook.dataFile());
        {
            OpeningProgress opening(std::chrono::milliseconds(0));
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, window.FormCreate([&](qint64 read, qint64 expected) {
                opening.report(read, expected);
                if (read > 0)
                    throw std::runtime_error("the disk went away");
            }));
            QVERIFY(progressWindowShown());
        }
        QVERIFY(!progressWindowShown());
    }
};

MJJX_TEST(OpeningProgressTest)
#include "OpeningProgressTest.moc"
