/*
 * Tests the editor font. Each test opens the notebook window, presses the font button and answers
 * the font dialog through a ModalAnswerer. It then checks the editor's font and text colour, the
 * font columns of the settings row in the file, and the font once the window is opened again.
 * FontDialogAnswer records what the dialog opened with and gives the answer. WrittenColumns
 * listens on the settings data source and lists the columns written, in order.
 */
#include "support/SmallNotebook.h"

#include "controls/DBMemo.h"
#include "SettingsPosts.h"
#include "store/views/DataSource.h"
#include "store/notebook/Schema.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "windows/dialogs/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTest>

namespace settingColumn = store::schema::settings;

namespace {

// The font columns of the settings row. fontColumns reads them back in this order, and the first
// test expects them to be written in this order.
const QStringList kFontColumns{"Charset", "Color", "Height", "Name", "Size", "Pitch",
                               "fsBold", "fsItalic", "fsUnderline", "fsStrikeout"};

// A font by family and point size; italic and strike-out are left at their defaults.
QFont pointFont(const QString& family, int points, bool bold = false, bool underline = false)
{
    QFont font(family);
    font.setPointSize(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// Answers the next font dialog: notes what it opened with (`font`, `color`,
// `seen`), then chooses the given font and colour in it and presses OK, or
// presses Cancel.
struct FontDialogAnswer {
    QFont font;
    QColor color;
    bool seen = false;
    // The answer is expected for as long as this struct lives, so the dialog has to open before
    // the struct goes out of scope, or the answerer fails the test.
    testsupport::ModalAnswerer answerer;

    FontDialogAnswer(const QFont& chosenFont, const QColor& chosenColor, bool ok)
    {
        answerer.expect<QFontDialog>([this, chosenFont, chosenColor, ok](QFontDialog& dialog) {
            // The colour choice is a combo box looked up by the name FontDialog gives it. Without
            // that box, the colour the dialog opened with stays invalid and no colour is chosen.
            auto* colors = dialog.findChild<QComboBox*>(QString::fromLatin1(FontDialog::kColorChoiceName));
            seen = true;
            font = dialog.currentFont();
            // The dialog's state is noted before anything in it is changed, so font and color hold
            // what it opened with.
            color = colors ? colors->currentData().value<QColor>() : QColor();
            dialog.setCurrentFont(chosenFont);
            if (colors)
                colors->setCurrentIndex(colors->findData(chosenColor));
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            // Clicking the button closes the dialog, which the answerer's expectation needs.
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    }
};

void clickFontButton(TForm_mjjx& window)
{
    // A real mouse click in the middle of the button, the same path a user takes. The tests read
    // the answer right after the click, so the dialog is shown and answered within it.
    QTest::mouseClick(window.Button_zt, Qt::LeftButton, {}, window.Button_zt->rect().center());
}

QStringList fontColumns(TestNotebook& notebook)
{
    // Only the first row of the settings table; an empty list when the table has no row.
    return notebook.rows(QStringLiteral("SELECT %1 FROM 初始化").arg(kFontColumns.join(QLatin1Char(',')))).value(0);
}

// The columns of the settings row written while it is being edited, in order.
struct WrittenColumns : store::DataLink {
    // Filled by viewChanged while the link is set through setDataSource. Record events with no
    // column name are left out.
    QStringList columns;
    void viewChanged(store::ViewEvent event, const QString& column) override
    {
        if (event == store::ViewEvent::Record && !column.isEmpty())
            columns << column;
    }
};

}  // namespace

// The editor font: chosen in the standard font dialog, written to the settings
// row, and brought back at the next start.
class FontDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void aChosenFontIsWrittenAndComesBackAfterARestart()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        countSettingsPosts(notebook);
        {
            auto window = testsupport::openNotebookWindow(notebook);
            // The delivered font: 宋体, 11 points, black.
            const QFont delivered = window->DBMemo_nr->font();
            QCOMPARE(delivered.family(), QStringLiteral("宋体"));
            QCOMPARE(delivered.pixelSize(), 15);
            WrittenColumns written;
            // Linked before the dialog opens, so every column written while the answer is applied
            // is caught.
            written.setDataSource(&window->DataSource_chshh);

            FontDialogAnswer opened(pointFont(QStringLiteral("DejaVu Sans"), 16, true, true), Qt::red, true);
            clickFontButton(*window);
            QVERIFY(opened.seen);
            // It opened on the editor's font, with the face really shown.
            QCOMPARE(opened.font.family(), QFontInfo(delivered).family());
            QCOMPARE(opened.font.pointSize(), 11);
            QCOMPARE(opened.color, QColor(Qt::black));

            const QFont font = window->DBMemo_nr->font();
            QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
            QCOMPARE(font.pixelSize(), 21);  // 16 points at 96 dots per inch
            QVERIFY(font.bold());
            QVERIFY(font.underline());
            QVERIFY(!font.italic());
            QVERIFY(!font.strikeOut());
            QCOMPARE(window->DBMemo_nr->palette().color(QPalette::Text), QColor(Qt::red));

            // All ten font columns are written, once each and in the order of kFontColumns, and
            // the settings view is back in Browse afterwards.
            QCOMPARE(written.columns, kFontColumns);
            QCOMPARE(window->ADOTable_chshh.state(), store::ViewState::Browse);
            written.setDataSource(nullptr);
        }
        // Exactly one post of the settings row for the whole change.
        QCOMPARE(settingsPosts(notebook), 1);
        // A face without Chinese keeps the stored character set (GB2312 here);
        // red is the lowest byte.
        QCOMPARE(fontColumns(notebook), (QStringList{"134", "255", "-21", "DejaVu Sans", "16", "fpDefault",
                                                     "fsBold", "", "fsUnderline", ""}));

        // A fresh window on the same file reads the font back from the settings row, as at the
        // next start.
        auto restarted = testsupport::openNotebookWindow(notebook);
        const QFont font = restarted->DBMemo_nr->font();
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(font.pixelSize(), 21);
        QVERIFY(font.bold());
        QVERIFY(font.underline());
        QVERIFY(!font.italic());
        QCOMPARE(restarted->DBMemo_nr->palette().color(QPalette::Text), QColor(Qt::red));

        // The dialog opens with that font.
        FontDialogAnswer opened({}, {}, false);
        // The answer set up above cancels without choosing anything, so it only records what the
        // dialog opened with.
        clickFontButton(*restarted);
        QVERIFY(opened.seen);
        QCOMPARE(opened.font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(opened.font.pointSize(), 16);
        QVERIFY(opened.font.bold());
        QVERIFY(opened.font.underline());
        QVERIFY(!opened.font.italic());
        QCOMPARE(opened.color, QColor(Qt::red));
    }

    void cancelChangesNothing()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        countSettingsPosts(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        const QFont before = window->DBMemo_nr->font();
        const QStringList stored = fontColumns(notebook);

        // Choices are made in the dialog but Cancel is pressed, so none of them may reach the
        // editor or the file.
        FontDialogAnswer opened(pointFont(QStringLiteral("DejaVu Serif"), 20, true), Qt::blue, false);
        clickFontButton(*window);
        QVERIFY(opened.seen);
        QCOMPARE(window->DBMemo_nr->font(), before);
        QCOMPARE(window->DBMemo_nr->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(window->ADOTable_chshh.state(), store::ViewState::Browse);
        QCOMPARE(settingsPosts(notebook), 0);
        QCOMPARE(fontColumns(notebook), stored);
    }

    void characterSetAndPitchFollowTheChosenFace_data()
    {
        QTest::addColumn<int>("storedCharset");
        QTest::addColumn<QString>("storedPitch");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("pitch");
        // Each row gives the stored character set and pitch, the face chosen, and the character
        // set and pitch expected to be written.
        QTest::newRow("a face with Chinese") << 0 << "fpVariable" << "Noto Sans CJK SC" << 134 << "fpVariable";
        // Only the low 8 bits of the stored number count: 494 is 238.
        QTest::newRow("a face without Chinese") << 494 << "fpDefault" << "DejaVu Sans" << 238 << "fpDefault";
        // The pitch follows the chosen face both ways: a fixed face writes fpFixed, and a variable
        // face replaces a stored fpFixed with fpVariable.
        QTest::newRow("a fixed-pitch face") << 0 << "fpDefault" << "DejaVu Sans Mono" << 0 << "fpFixed";
        QTest::newRow("a variable face after a fixed one") << 0 << "fpFixed" << "DejaVu Serif" << 0 << "fpVariable";
    }
    void characterSetAndPitchFollowTheChosenFace()
    {
        QFETCH(int, storedCharset);
        QFETCH(QString, storedPitch);
        QFETCH(QString, family);
        QFETCH(int, charset);
        QFETCH(QString, pitch);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kCharset, storedCharset);
        notebook.setSetting(settingColumn::kPitch, storedPitch);
        auto window = testsupport::openNotebookWindow(notebook);

        FontDialogAnswer opened(pointFont(family, 12), Qt::black, true);
        clickFontButton(*window);
        QVERIFY(opened.seen);
        QCOMPARE(notebook.setting(settingColumn::kCharset).toInteger(), qint64(charset));
        QCOMPARE(notebook.setting(settingColumn::kPitch).toText(), pitch);
        // The editor's font is fixed-pitch exactly when fpFixed was written.
        QCOMPARE(window->DBMemo_nr->font().fixedPitch(), pitch == QLatin1String("fpFixed"));

        auto restarted = testsupport::openNotebookWindow(notebook);
        QCOMPARE(restarted->DBMemo_nr->font().family(), family);
        QCOMPARE(restarted->DBMemo_nr->font().fixedPitch(), pitch == QLatin1String("fpFixed"));
        // After the restart, the font dialog holds the written character set as well.
        QCOMPARE(restarted->FontDialog_zt.charset, charset);
    }

    void anUntouchedFaceKeepsItsStoredName()
    {
        // The delivered 宋体 is shown through a substitute; choosing only a
        // style keeps the name the settings row has.
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        const QString shown = QFontInfo(window->DBMemo_nr->font()).family();
        // The same shown family, chosen with only bold added at 11 points, changes the style but
        // not the face.
        FontDialogAnswer opened(pointFont(shown, 11, true), Qt::black, true);
        clickFontButton(*window);
        QCOMPARE(opened.font.family(), shown);
        // The stored name stays 宋体 rather than the substitute's name, bold is written, and the
        // character set stays 134.
        QCOMPARE(notebook.setting(settingColumn::kFontName).toText(), QStringLiteral("宋体"));
        QCOMPARE(notebook.setting(settingColumn::kBold).toText(), QStringLiteral("fsBold"));
        QCOMPARE(notebook.setting(settingColumn::kCharset).toInteger(), 134);
    }

    // The restore at start, column by column over the dialog's designed font.
    void theStoredFontIsRestoredByItsRules_data()
    {
        // Each row: the stored name, height, size, pitch and styles, then the family, pixel size,
        // pitch and styles expected in the editor's font.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("pitch");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<QString>("italic");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("isBold");
        QTest::addColumn<bool>("isItalic");
        const QString longName = QStringLiteral("DejaVu Sans Mono Extra Long Face Name");
        QTest::newRow("empty name keeps the designed face")
            << "" << -20 << 12 << "fpDefault" << "fsBold" << "" << "MS Sans Serif" << 16 << false << true << false;
        QTest::newRow("long name cut to 31 characters")
            << longName << -14 << 11 << "fpDefault" << "" << "" << longName.left(31) << 15 << false << false << false;
        // Size 9 gives 12 pixels while height -40 would give 40, so the size column wins.
        QTest::newRow("size decides over height")
            << "DejaVu Sans" << -40 << 9 << "fpDefault" << "" << "fsItalic" << "DejaVu Sans" << 12 << false << false
            << true;
        // Style names count only in exactly that spelling, so fsbold and FSITALIC leave bold and
        // italic off.
        QTest::newRow("styles in other letters are off; fixed pitch")
            << "DejaVu Sans" << -14 << 11 << "fpFixed" << "fsbold" << "FSITALIC" << "DejaVu Sans" << 15 << true
            << false << false;
        // A pitch that is none of the known names leaves the designed pitch, which is not fixed.
        QTest::newRow("unknown pitch leaves the designed one")
            << "DejaVu Sans" << -14 << 11 << "fixed" << "" << "" << "DejaVu Sans" << 15 << false << false << false;
    }
    void theStoredFontIsRestoredByItsRules()
    {
        QFETCH(QString, name);
        QFETCH(int, height);
        QFETCH(int, size);
        QFETCH(QString, pitch);
        QFETCH(QString, bold);
        QFETCH(QString, italic);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, fixed);
        QFETCH(bool, isBold);
        QFETCH(bool, isItalic);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kFontName, name);
        notebook.setSetting(settingColumn::kFontHeight, height);
        notebook.setSetting(settingColumn::kFontSize, size);
        notebook.setSetting(settingColumn::kPitch, pitch);
        notebook.setSetting(settingColumn::kBold, bold);
        notebook.setSetting(settingColumn::kItalic, italic);
        auto window = testsupport::openNotebookWindow(notebook);
        const QFont font = window->DBMemo_nr->font();
        QCOMPARE(font.family(), family);
        QCOMPARE(font.pixelSize(), pixels);
        QCOMPARE(font.fixedPitch(), fixed);
        QCOMPARE(font.bold(), isBold);
        QCOMPARE(font.italic(), isItalic);
        // No row sets underline, so it must stay off.
        QVERIFY(!font.underline());
    }
};

MJJX_TEST(FontDialogTest)
#include "FontDialogTest.moc"
