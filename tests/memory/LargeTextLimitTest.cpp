#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>

namespace {

namespace entry = store::schema::entries;

// The address space the process has mapped now, in bytes.
rlim_t mappedBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            return rlim_t(line.mid(7).trimmed().split(' ').value(0).toULongLong()) * 1024;
    }
    return 0;
}

// Limits the address space to what is mapped now and `room` more, as a
// memory limit of the system would, until it goes.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t room)
    {
        getrlimit(RLIMIT_AS, &m_before);
        rlimit limited = m_before;
        limited.rlim_cur = mappedBytes() + room;
        m_set = mappedBytes() > 0 && setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &m_before); }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_before{};
    bool m_set = false;
};

void showEntry(TForm_mjjx& window, const QString& title)
{
    const int row = int(testsupport::gridTitles(window).indexOf(title));
    window.DBGrid_bg->setFocus();
    window.DBGrid_bg->setCurrentIndex(window.DBGrid_bg->model()->index(row, 0));
}

}  // namespace

// Memory runs out when the editor is to show a large entry (a limit on the
// process, as `prlimit --as` sets): the user is told, the program goes on,
// and nothing can be typed over the text that is not shown; once memory is
// there again the entry shows whole.
class LargeTextLimitTest : public QObject {
    Q_OBJECT

private slots:
    void anEntryTooLargeForTheMemoryLeftIsToldAndKept_data()
    {
        QTest::addColumn<int>("roomMB");  // what the limit leaves beyond what is mapped
        // Enough to make the text, not enough for the editor's document.
        QTest::newRow("no room for the document") << 64;
        // Not even enough to make the text of the row.
        QTest::newRow("no room for the text") << 16;
    }
    void anEntryTooLargeForTheMemoryLeftIsToldAndKept()
    {
        QFETCH(int, roomMB);
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer maps terabytes of shadow memory: a limit of the address space cannot be set "
              "under it");
#endif
        // 4 million characters in short lines: the editor would want some
        // hundred megabytes for them, far more than the limit leaves.
        QString text;
        const QString line = QString(79, QChar(0x58a8)) + QLatin1Char('\n');
        text.reserve(50000 * line.size());
        for (int i = 0; i < 50000; ++i)
            text += line;
        TestNotebook notebook;
        notebook.setSetting(store::schema::settings::kGroup, 1);
        notebook.addEntry(1, QStringLiteral("小"), QStringLiteral("短文"));
        notebook.addEntry(1, QStringLiteral("大"), text);
        auto window = testsupport::openNotebookWindow(notebook);
        showEntry(*window, QStringLiteral("小"));
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("短文"));
        testsupport::takeReportedErrors();

        {
            const AddressSpaceLimit limit(rlim_t(roomMB) << 20);
            if (!limit.isSet())
                QSKIP("the address space of the test cannot be limited here");
            showEntry(*window, QStringLiteral("大"));
            QCoreApplication::processEvents();
            QCOMPARE(window->ADOTable_mjjx.asText(entry::kTitle), QStringLiteral("大"));
            QVERIFY(window->DBMemo_nr->isTextWithheld());
            QCOMPARE(window->DBMemo_nr->toPlainText(), QString());
            // Typing, pasting, input: nothing reaches the entry.
            window->DBMemo_nr->setFocus();
            QTest::keyClicks(window->DBMemo_nr, QStringLiteral("x"));
            QVERIFY(!window->ADOTable_mjjx.isEditing());
            QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        }
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("内存不足")), qPrintable(errors[0]));
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = '大'")).toText(), text);

        // With memory back, the entry shows whole and takes typing again.
        showEntry(*window, QStringLiteral("小"));
        QVERIFY(!window->DBMemo_nr->isTextWithheld());
        showEntry(*window, QStringLiteral("大"));
        QVERIFY(!window->DBMemo_nr->isTextWithheld());
        QVERIFY(!window->DBMemo_nr->isReadOnly());
        QCOMPARE(window->DBMemo_nr->document()->characterCount() - 1, text.size());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
    }
};

MJJX_TEST(LargeTextLimitTest)
#include "LargeTextLimitTest.moc"
