/*
 * Tests readFontSettings() and writeFontSettings() against the settings row of a shared notebook,
 * which init() resets to the delivered font before each case. Each read case overwrites chosen
 * columns through setSetting, opens a view on the settings table, and compares every field read
 * with a font built by with() from delivered(). Each write case writes the font between edit() and
 * post() and records through a DataLink which columns were set and in what order. It then checks
 * the stored text of all ten font columns and reads the font back to check that it matches.
 */
#include "StoreFixture.h"

#include "store/views/DataSource.h"
#include "store/notebook/FontSettings.h"
#include "support/TestMain.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

using store::FontSettings;
using Pitch = FontSettings::Pitch;
using ColumnValues = QList<QPair<QString, store::Value>>;

// This is the order in which writeFontSettings must report the columns it sets, and the order of
// the SELECT that reads the stored text back.
const QStringList kFontColumns{"Charset", "Color", "Height", "Name", "Size", "Pitch",
                               "fsBold", "fsItalic", "fsUnderline", "fsStrikeout"};

// The font of the delivered settings row.
FontSettings delivered()
{
    // These values match the row that init() writes, with Color 0 and every style column empty.
    FontSettings font;
    font.charset = 134;
    font.height = -14;
    font.name = QStringLiteral("宋体");
    font.size = 11;
    font.pitch = Pitch::Default;
    return font;
}

// Takes the font by value, so each case changes its own copy of delivered().
FontSettings with(FontSettings font, const std::function<void(FontSettings&)>& change)
{
    change(font);
    return font;
}

// The columns written while the settings row is edited, in order.
struct WrittenColumns : store::DataLink {
    // Only Record events that name a column are kept; an event with an empty column is ignored.
    QStringList columns;
    void viewChanged(store::ViewEvent event, const QString& column) override
    {
        if (event == store::ViewEvent::Record && !column.isEmpty())
            columns << column;
    }
};

}  // namespace

// QTest::addColumn needs these types known to the meta-type system so that data rows can carry
// them.
Q_DECLARE_METATYPE(FontSettings)
Q_DECLARE_METATYPE(ColumnValues)

// How the editor font is kept in the settings row: read by its rules, and
// written so that it reads back the same.
class FontSettingsTest : public QObject {
    Q_OBJECT

    // One notebook for every case (a keyed file is slow to open).
    std::unique_ptr<ConnectedNotebook> m_notebook;

private slots:
    void initTestCase() { m_notebook = std::make_unique<ConnectedNotebook>(); }
    void cleanupTestCase() { m_notebook.reset(); }
    // Every read case overwrites columns and every write case posts a new font, so without this
    // reset one case's values would carry into the next.
    void init()
    {
        // Every case starts from the delivered font.
        m_notebook->exec(QStringLiteral("UPDATE 初始化 SET Charset = 134, Color = 0, Height = -14, Name = '宋体', "
                                        "Size = 11, Pitch = 'fpDefault', fsBold = '', fsItalic = '', "
                                        "fsUnderline = '', fsStrikeout = ''"));
    }

    void read_data()
    {
        QTest::addColumn<ColumnValues>("stored");
        QTest::addColumn<FontSettings>("expected");
        const QString longName = QStringLiteral("DejaVu Sans Mono Extra Long Face Name");
        // Thirty x's, then a character held as two UTF-16 units, then z. A 31-unit cut would split
        // that pair, so the reader keeps only the thirty x's.
        const QString pairAtTheCut = QString(30, QLatin1Char('x')) + QString::fromUcs4(U"😀z");

        QTest::newRow("the delivered row") << ColumnValues{} << delivered();
        // 494 is 256 + 238, so keeping the low 8 bits gives 238; in the next case, -1 keeps 0xFF,
        // which is 255.
        QTest::newRow("only the low 8 bits of Charset")
            << ColumnValues{{"Charset", 494}} << with(delivered(), [](auto& f) { f.charset = 238; });
        QTest::newRow("a negative Charset") << ColumnValues{{"Charset", -1}}
                                            << with(delivered(), [](auto& f) { f.charset = 255; });
        // For 0x7FFF8040, the lowest byte 0x40 is red, 0x80 is green and 0xFF is blue; the top
        // byte 0x7F is dropped.
        QTest::newRow("Color: red in the lowest byte, nothing above blue")
            << ColumnValues{{"Color", qint64(0x7FFF8040)}}
            << with(delivered(), [](auto& f) {
                   f.red = 0x40;
                   f.green = 0x80;
                   f.blue = 0xFF;
               });
        // The name is 37 characters long and reads back as its first 31.
        QTest::newRow("a long Name cut to 31") << ColumnValues{{"Name", longName}}
                                               << with(delivered(), [&](auto& f) { f.name = longName.left(31); });
        QTest::newRow("a Name cut before half a character")
            << ColumnValues{{"Name", pairAtTheCut}}
            << with(delivered(), [&](auto& f) { f.name = QString(30, QLatin1Char('x')); });
        QTest::newRow("Pitch fpVariable") << ColumnValues{{"Pitch", "fpVariable"}}
                                          << with(delivered(), [](auto& f) { f.pitch = Pitch::Variable; });
        QTest::newRow("Pitch fpFixed") << ColumnValues{{"Pitch", "fpFixed"}}
                                       << with(delivered(), [](auto& f) { f.pitch = Pitch::Fixed; });
        // Pitch names are matched with their exact letters; any other spelling, and an empty
        // column, read as no pitch.
        QTest::newRow("Pitch in other letters is none") << ColumnValues{{"Pitch", "FPFIXED"}}
                                                        << with(delivered(), [](auto& f) { f.pitch.reset(); });
        QTest::newRow("an empty Pitch is none") << ColumnValues{{"Pitch", store::Value()}}
                                                << with(delivered(), [](auto& f) { f.pitch.reset(); });
        QTest::newRow("every style by its own name")
            << ColumnValues{{"fsBold", "fsBold"}, {"fsItalic", "fsItalic"}, {"fsUnderline", "fsUnderline"},
                            {"fsStrikeout", "fsStrikeout"}}
            << with(delivered(), [](auto& f) { f.bold = f.italic = f.underline = f.strikeout = true; });
        // A style is on only when its column holds exactly its own name, so a change of letter
        // case, a trailing blank or another style's name each leave it off.
        QTest::newRow("styles in other letters, with a blank, or another's name are off")
            << ColumnValues{{"fsBold", "fsbold"}, {"fsItalic", "FSITALIC"}, {"fsUnderline", "fsUnderline "},
                            {"fsStrikeout", "fsBold"}}
            << delivered();
        // With every column null the result equals a default-constructed FontSettings.
        QTest::newRow("every column empty")
            << ColumnValues{{"Charset", {}}, {"Color", {}}, {"Height", {}}, {"Name", {}}, {"Size", {}},
                            {"Pitch", {}}, {"fsBold", {}}, {"fsItalic", {}}, {"fsUnderline", {}}, {"fsStrikeout", {}}}
            << FontSettings();
    }
    void read()
    {
        QFETCH(ColumnValues, stored);
        QFETCH(FontSettings, expected);
        // Each listed column is set in the stored row before the view opens, so the view reads the
        // changed values.
        for (const auto& [column, value] : stored)
            m_notebook->setSetting(column, value);
        store::TableView settings(m_notebook->connection, kSettingsTable);
        settings.open();
        const FontSettings font = store::readFontSettings(settings);
        QCOMPARE(font.charset, expected.charset);
        QCOMPARE(QList<int>({font.red, font.green, font.blue}),
                 QList<int>({expected.red, expected.green, expected.blue}));
        QCOMPARE(font.height, expected.height);
        QCOMPARE(font.name, expected.name);
        QCOMPARE(font.size, expected.size);
        // Checking has_value first separates a missing pitch from a wrong one before the values
        // themselves are compared.
        QCOMPARE(font.pitch.has_value(), expected.pitch.has_value());
        QVERIFY(font.pitch == expected.pitch);
        QCOMPARE(QList<bool>({font.bold, font.italic, font.underline, font.strikeout}),
                 QList<bool>({expected.bold, expected.italic, expected.underline, expected.strikeout}));
    }

    void write_data()
    {
        QTest::addColumn<FontSettings>("font");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("bold and underlined, red")
            << with(delivered(), [](auto& f) {
                   f.red = 255;
                   f.bold = f.underline = true;
                   f.name = QStringLiteral("DejaVu Sans");
               })
            << QStringList{"134", "255", "-14", "DejaVu Sans", "11", "fpDefault", "fsBold", "", "fsUnderline", ""};
        // The colour bytes 0x12, 0x34 and 0x56 are stored as 0x563412, which is 5,636,096 + 13,312
        // + 18 = 5,649,426.
        QTest::newRow("italic and struck out, fixed, a colour of all three bytes")
            << with(delivered(),
                    [](auto& f) {
                        f.charset = 0;
                        f.red = 0x12;
                        f.green = 0x34;
                        f.blue = 0x56;
                        f.height = -21;
                        f.size = 16;
                        f.pitch = Pitch::Fixed;
                        f.italic = f.strikeout = true;
                    })
            << QStringList{"0", "5649426", "-21", "宋体", "16", "fpFixed", "", "fsItalic", "", "fsStrikeout"};
        QTest::newRow("a variable pitch") << with(delivered(), [](auto& f) { f.pitch = Pitch::Variable; })
                                          << QStringList{"134", "0", "-14", "宋体", "11", "fpVariable", "", "", "", ""};
    }
    void write()
    {
        QFETCH(FontSettings, font);
        QFETCH(QStringList, stored);
        store::TableView settings(m_notebook->connection, kSettingsTable);
        settings.open();
        // The link is attached through a DataSource before edit(), so it sees every column that
        // writeFontSettings sets.
        WrittenColumns written;
        store::DataSource source(&settings);
        written.setDataSource(&source);
        settings.edit();
        store::writeFontSettings(settings, font);
        settings.post();
        // All ten columns are reported in kFontColumns order, including those whose value did not
        // change.
        QCOMPARE(written.columns, kFontColumns);
        // Styles that are off are stored as empty text and the pitch as its fp name, as in the
        // expected rows.
        QCOMPARE(m_notebook->rows(QStringLiteral("SELECT %1 FROM 初始化").arg(kFontColumns.join(QLatin1Char(','))))
                     .value(0),
                 stored);
        // What is written reads back the same.
        QVERIFY(store::readFontSettings(settings) == font);
    }
};

MJJX_TEST(FontSettingsTest)
#include "FontSettingsTest.moc"
