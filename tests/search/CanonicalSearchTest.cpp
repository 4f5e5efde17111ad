/*
 * Checks that a search finds the accented letter whether it is stored, or typed, as one composed
 * character or as a base letter followed by a combining accent. Each data row builds a notebook
 * with one real match and two near misses, opens the window on a group and searches one field. It
 * then compares the list of titles. For text and combined searches it also compares the
 * highlighter's occurrences and the ranges the editor paints, both counted in UTF-16 units of the
 * form the text is stored in.
 */
#include "HighlightRanges.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBMemo.h"
#include "controls/SearchHighlighter.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"

#include <QTest>

namespace settingColumn = store::schema::settings;

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

// Canonical decomposition (NFD): each é becomes e plus a combining acute accent, one UTF-16 unit
// longer, so "café" grows from 4 units to 5.
QString decomposed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_D);
}

}  // namespace

// "café" typed with its accent as a letter of its own (decomposed) or as one
// character (composed) finds the entries that hold it either way, and the
// editor marks it where it stands, accent included.
class CanonicalSearchTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    // Any error reported while a test runs fails it; init drains errors left over from before.
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void composedAndDecomposedFindEachOther_data()
    {
        QTest::addColumn<bool>("storedDecomposed");
        QTest::addColumn<bool>("typedDecomposed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("group");
        // Where "café" stands in the text, in UTF-16 units, as stored.
        QTest::addColumn<QString>("ranges");
        // Each field and group pair gets both mixed-form rows, twelve in all; the two rows after
        // the loop check that matching forms still match.
        for (const char* field : {"标题", "内容", "综合"}) {
            for (const int group : {0, 1}) {
                // In "le café noir, CAFÉ" composed, café covers 3 to 7 and CAFÉ 14 to 18;
                // decomposed, each word is one unit longer and the second starts one later, giving
                // [3,8) [15,20).
                QTest::addRow("stored decomposed, typed composed, %s, group %d", field, group)
                    << true << false << field << group << "[3,8) [15,20)";
                QTest::addRow("stored composed, typed decomposed, %s, group %d", field, group)
                    << false << true << field << group << "[3,7) [14,18)";
            }
        }
        QTest::newRow("both decomposed") << true << true << "内容" << 1 << "[3,8) [15,20)";
        QTest::newRow("both composed") << false << false << "内容" << 1 << "[3,7) [14,18)";
    }
    void composedAndDecomposedFindEachOther()
    {
        QFETCH(bool, storedDecomposed);
        QFETCH(bool, typedDecomposed);
        QFETCH(QString, field);
        QFETCH(int, group);
        QFETCH(QString, ranges);
        const auto stored = [&](const QString& text) { return storedDecomposed ? decomposed(text) : text; };
        TestNotebook notebook;
        notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("法国")}});
        notebook.addEntry(1, stored(QStringLiteral("Un café")), stored(QStringLiteral("le café noir, CAFÉ")));
        // Near misses: the letter without its accent, and with another one.
        notebook.addEntry(1, QStringLiteral("Un cafe"), QStringLiteral("le cafe noir"));
        // Stored in the same form as the real match; the title list compared below requires that
        // it is not found.
        notebook.addEntry(1, stored(QStringLiteral("Un cafè")), stored(QStringLiteral("le cafè noir")));
        notebook.setSetting(settingColumn::kGroup, group);
        auto window = openNotebookWindow(notebook);

        testsupport::chooseFromList(window->DBComboBox_sszd, field);
        window->DBEdit_ssnr->setFocus();
        const QString typed = typedDecomposed ? decomposed(QStringLiteral("café")) : QStringLiteral("café");
        // Guards the data itself: a decomposed "café" must really be one unit longer than the
        // composed one.
        QCOMPARE(typed.size(), typedDecomposed ? 5 : 4);
        window->DBEdit_ssnr->setText(typed);
        QTest::keyClick(window->DBEdit_ssnr, Qt::Key_Return);

        QCOMPARE(gridTitles(*window), QStringList{stored(QStringLiteral("Un café"))});
        // The editor is checked only for text and combined searches; a title search stops after
        // the list.
        if (field == QStringLiteral("标题"))
            return;
        DBMemo& memo = *window->DBMemo_nr;
        QCOMPARE(memo.toPlainText(), stored(QStringLiteral("le café noir, CAFÉ")));
        QCOMPARE(rangesText(memo.searchHighlighter().occurrences()), ranges);
        // The painted highlights can arrive after the occurrences are known, so this waits until
        // they agree.
        QTRY_COMPARE(highlightedText(memo), ranges);
    }
};

MJJX_TEST(CanonicalSearchTest)
#include "CanonicalSearchTest.moc"
