#include "support/ModalAnswerer.h"
#include "support/TestMain.h"
#include "app/ChineseFontCheck.h"

#include <QTest>

#include <cstdio>

// Without a font for Simplified Chinese the start says so once, on standard
// error and in a message, in words readable without such a font. The
// writing systems the installed fonts cover are given in place of the
// system's.
class ChineseFontWarningTest : public QObject {
    Q_OBJECT

private slots:
    void warnsOnceWithoutAChineseFont_data()
    {
        using W = QFontDatabase::WritingSystem;
        QTest::addColumn<QList<W>>("covered");
        QTest::addColumn<bool>("warns");
        QTest::newRow("Latin alone") << QList<W>{W::Latin, W::Greek, W::Cyrillic} << true;
        QTest::newRow("no fonts at all") << QList<W>{} << true;
        QTest::newRow("Traditional Chinese and Japanese only")
            << QList<W>{W::Latin, W::TraditionalChinese, W::Japanese} << true;
        QTest::newRow("Simplified Chinese") << QList<W>{W::Latin, W::SimplifiedChinese} << false;
    }
    void warnsOnceWithoutAChineseFont()
    {
        QFETCH(QList<QFontDatabase::WritingSystem>, covered);
        QFETCH(bool, warns);
        std::FILE* err = std::tmpfile();
        QVERIFY(err);
        testsupport::ModalAnswerer answerer;
        QCOMPARE(fontcheck::warnWithoutChineseFont(covered, err), warns);
        QVERIFY(answerer.waitUntilAnswered());

        std::rewind(err);
        QByteArray written(4096, '\0');
        written.truncate(qsizetype(std::fread(written.data(), 1, std::size_t(written.size()), err)));
        std::fclose(err);

        if (!warns) {
            QVERIFY(answerer.messages().isEmpty());
            QVERIFY(written.isEmpty());
            return;
        }
        QCOMPARE(answerer.messages().size(), 1);
        const testsupport::ShownMessage& shown = answerer.messages().first();
        // The caption and the first line are in English, with the package to install.
        for (const QChar c : shown.caption)
            QVERIFY2(c.unicode() < 0x80, qPrintable(shown.caption));
        const QString firstLine = shown.text.section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(firstLine.contains(QLatin1String("No font for Chinese")), qPrintable(firstLine));
        QVERIFY(firstLine.contains(QLatin1String("fonts-noto-cjk")));
        QVERIFY(shown.text.section(QLatin1Char('\n'), 1).contains(QStringLiteral("没有中文字体")));
        // One line on standard error, with the same words.
        QCOMPARE(written.count('\n'), 1);
        QVERIFY(written.endsWith('\n'));
        QVERIFY(written.contains("fonts-noto-cjk"));
        QVERIFY(QString::fromUtf8(written).contains(QStringLiteral("没有中文字体")));
    }
};

MJJX_TEST(ChineseFontWarningTest)
#include "ChineseFontWarningTest.moc"
