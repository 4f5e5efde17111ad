/*
 * Checks the case-insensitive text finder and the SQL like matcher against UTF-8 bytes, one
 * data-driven row at a time. Each finder row gives a needle, a haystack and a start offset, and
 * expects the byte range of the first hit or none. Each like row gives a pattern, an optional
 * escape character and a text, and expects whether the pattern covers the whole text. Both take
 * the bytes through a plain string view, so invalid bytes, mixed scripts and composed or
 * decomposed accents reach the matchers as stored.
 */
#include "store/text/LikePattern.h"
#include "store/text/TextFinder.h"
#include "support/TestMain.h"

#include <QTest>

#include <string>

using store::LikePattern;
using store::TextFinder;

namespace {

// Shows the array's bytes without copying them, so the view is only good while the array lives;
// the tests pass the fetched locals, which outlast each call.
std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

}  // namespace

// The case-insensitive matcher on its own: finding a text in UTF-8 bytes, and
// SQL's like patterns with "_" and an escape character.
class TextMatchTest : public QObject {
    Q_OBJECT

private slots:
    // Offsets count UTF-8 bytes, and end is one past the hit. In "英中文", 英 takes three bytes, so 中文
    // runs from 3 to 9; the one-byte "a" before the three-byte kelvin sign puts that hit at 1 to
    // 4.
    void finderReportsTheFirstHitInBytes_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QByteArray>("haystack");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("begin");  // -1: no hit
        QTest::addColumn<int>("end");
        QTest::newRow("latin, other case") << "abc" << QByteArray("xxABCxx") << 0 << 2 << 5;
        QTest::newRow("han after han") << "中文" << QByteArray("英中文") << 0 << 3 << 9;
        QTest::newRow("k finds kelvin sign") << "k" << QByteArray("a\u212A") << 0 << 1 << 4;
        QTest::newRow("kelvin sign finds K") << QString::fromUtf8("\u212A") << QByteArray("aK") << 0 << 1 << 2;
        QTest::newRow("latin around han") << "qt编程g" << QByteArray("学Qt编程Guide") << 0 << 3 << 12;
        // The hit is the second word: "на " is 5 bytes and "ЁЛКЕ, " another 10, so ЁЛКА starts at
        // 15 and its four two-byte letters end at 23; ЁЛКЕ differs in its last letter.
        QTest::newRow("cyrillic") << "ёлка" << QByteArray("на ЁЛКЕ, ЁЛКА") << 0 << 15 << 23;
        QTest::newRow("one caseless character") << "1" << QByteArray("a1") << 0 << 1 << 2;
        QTest::newRow("from skips an earlier hit") << "ab" << QByteArray("abAB") << 1 << 2 << 4;
        // The hit at 0 begins before byte 1, so the next one counts: "xa" plus the three bytes of
        // 中 puts it at 5, ending at 10.
        QTest::newRow("hit starting before from is skipped") << "xa中" << QByteArray("xa中xa中") << 1 << 5 << 10;
        QTest::newRow("empty needle") << "" << QByteArray("abc") << 1 << 1 << 1;
        QTest::newRow("not there") << "abd" << QByteArray("abcABC") << 0 << -1 << -1;
        QTest::newRow("cut off at the end") << "中文" << QByteArray("中") << 0 << -1 << -1;
        // The two leading invalid bytes shift ABC to 2..5, and the lone lead byte at the end does
        // not stop the hit.
        QTest::newRow("invalid bytes around") << "abc" << QByteArray("\xff\xfe" "ABC\xc3") << 0 << 2 << 5;
        QTest::newRow("truncated sequence is not a letter") << "ä" << QByteArray("a\xc3") << 0 << -1 << -1;
        QTest::newRow("stray continuation bytes") << "中" << QByteArray("\x80\x80中\x80") << 0 << 2 << 5;
        // Canonically equivalent texts: a hit in decomposed text covers the
        // letter and its marks.
        QTest::newRow("composed finds decomposed") << "café" << QByteArray("un cafe\u0301 noir") << 0 << 3 << 9;
        // "un " is 3 bytes and é is two, so the composed hit ends at 8 where the decomposed one in
        // the row above ends at 9.
        QTest::newRow("decomposed finds composed") << "cafe\u0301" << QByteArray("un café") << 0 << 3 << 8;
        QTest::newRow("decomposed finds decomposed") << "cafe\u0301" << QByteArray("cafe\u0301") << 0 << 0 << 6;
        QTest::newRow("other case, decomposed") << "CAFÉ" << QByteArray("xCafe\u0301") << 0 << 1 << 7;
        QTest::newRow("letter without its accent, decomposed") << "cafe" << QByteArray("cafe\u0301") << 0 << -1 << -1;
        // The first "cafe" has its e taken by the accent, so the hit is the second one at 4 + 2 +
        // 1 = 7, ending at 11.
        QTest::newRow("then found where it stands alone")
            << "cafe" << QByteArray("cafe\u0301 cafe") << 0 << 7 << 11;
        QTest::newRow("letter without its accent, composed") << "cafe" << QByteArray("café") << 0 << -1 << -1;
        QTest::newRow("accent alone") << "\u0301" << QByteArray("cafe\u0301") << 0 << -1 << -1;
        QTest::newRow("a mark that joins nothing") << "x" << QByteArray("x\u0305") << 0 << 0 << 1;
        // Both marks belong to the e, so the hit covers 1 + 2 + 2 = 5 bytes whichever order they
        // are stored in.
        QTest::newRow("marks in either order") << "\u1EC7" << QByteArray("e\u0302\u0323") << 0 << 0 << 5;
        QTest::newRow("Hangul syllable from letters") << "각" << QByteArray("\u1100\u1161\u11A8") << 0 << 0 << 9;
        QTest::newRow("kana with its voicing mark") << "が" << QByteArray("か\u3099") << 0 << 0 << 6;
        QTest::newRow("kana without it") << "か" << QByteArray("か\u3099") << 0 << -1 << -1;
        QTest::newRow("compatibility ideograph") << "豈" << QByteArray("\uF900") << 0 << 0 << 3;
        // Byte 1 falls inside the first e with its accent (bytes 0 to 3), so that piece is passed
        // over and the hit is the second one at 3 to 6.
        QTest::newRow("from skips a composed piece") << "é" << QByteArray("e\u0301e\u0301") << 1 << 3 << 6;
    }
    void finderReportsTheFirstHitInBytes()
    {
        QFETCH(QString, needle);
        QFETCH(QByteArray, haystack);
        QFETCH(int, from);
        QFETCH(int, begin);
        QFETCH(int, end);
        const auto hit = TextFinder(needle).find(view(haystack), std::size_t(from));
        // A begin of -1 in the row means no hit is expected; the ends are checked only when there
        // is one.
        QCOMPARE(hit.has_value(), begin >= 0);
        if (hit) {
            QCOMPARE(int(hit->begin), begin);
            QCOMPARE(int(hit->end), end);
        }
    }

    // The pattern must cover the whole text: "%" takes any run, and "_" takes one character, which
    // may be a whole UTF-8 sequence, a single invalid byte, or a letter together with its
    // combining marks.
    void sqlPatternMatchesWholeText_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");  // empty: none
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("_ is one character") << "a_c" << "" << QByteArray("abc") << true;
        QTest::newRow("_ is not none") << "a_c" << "" << QByteArray("ac") << false;
        QTest::newRow("_ is a whole han character") << "a_c" << "" << QByteArray("a中c") << true;
        QTest::newRow("two _ two han characters") << "__" << "" << QByteArray("中文") << true;
        QTest::newRow("_ in a middle run") << "%a_c%" << "" << QByteArray("xxAbCxx") << true;
        QTest::newRow("_ needs a character") << "_" << "" << QByteArray("") << false;
        QTest::newRow("% alone, empty text") << "%" << "" << QByteArray("") << true;
        QTest::newRow("case at the start") << "a%" << "" << QByteArray("A") << true;
        QTest::newRow("runs in order") << "%a%b%" << "" << QByteArray("xaxbx") << true;
        QTest::newRow("runs out of order") << "%a%b%" << "" << QByteArray("xbxax") << false;
        // The leading and trailing "a" need one character each, so the single "a" cannot serve as
        // both.
        QTest::newRow("first and last may not overlap") << "a%a" << "" << QByteArray("a") << false;
        QTest::newRow("first and last side by side") << "a%a" << "" << QByteArray("aA") << true;
        QTest::newRow("middle and last may not overlap") << "%ab%ab" << "" << QByteArray("ab") << false;
        QTest::newRow("escaped _") << "%\\_%" << "\\" << QByteArray("a_b") << true;
        QTest::newRow("escaped _ is no wildcard") << "%\\_%" << "\\" << QByteArray("ab") << false;
        QTest::newRow("escaped %") << "100\\%" << "\\" << QByteArray("100%") << true;
        QTest::newRow("escaped % is no wildcard") << "100\\%" << "\\" << QByteArray("1000") << false;
        QTest::newRow("escaped escape") << "%\\\\%" << "\\" << QByteArray("C:\\dir") << true;
        QTest::newRow("another escape character") << "%!%%" << "!" << QByteArray("50%") << true;
        QTest::newRow("without escape, \\ is plain") << "a\\_" << "" << QByteArray("a\\x") << true;
        QTest::newRow("invalid byte is one character") << "_" << "" << QByteArray("\xff") << true;
        QTest::newRow("invalid bytes under %") << "a%b" << "" << QByteArray("a\xc3\x80\x80\xff" "B") << true;
        QTest::newRow("truncated sequence at the end") << "%中" << "" << QByteArray("a\xe4\xb8") << false;
        QTest::newRow("composed pattern, decomposed text") << "%café%" << "" << QByteArray("un cafe\u0301") << true;
        QTest::newRow("decomposed pattern, composed text") << "cafe\u0301" << "" << QByteArray("CAFÉ") << true;
        QTest::newRow("_ is the letter with its accent") << "caf_" << "" << QByteArray("cafe\u0301") << true;
        // The accent belongs to the e, so "caf_" covers "e" plus its mark while a second "_" finds
        // nothing left.
        QTest::newRow("__ is not") << "caf__" << "" << QByteArray("cafe\u0301") << false;
        // The text starts with é, not with e, because the accent joins the e; "%cafe" on the next
        // row fails the same way at the end.
        QTest::newRow("a start the accent joins") << "cafe%" << "" << QByteArray("cafe\u0301 noir") << false;
        QTest::newRow("an end the accent belongs to") << "%cafe" << "" << QByteArray("un cafe\u0301") << false;
    }
    void sqlPatternMatchesWholeText()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(QByteArray, text);
        QFETCH(bool, matches);
        // An empty escape column picks the one-argument form, which has no escape character;
        // otherwise its first character is the escape.
        const auto like = escape.isEmpty() ? LikePattern::fromSql(pattern) : LikePattern::fromSql(pattern, escape[0]);
        QCOMPARE(like.matches(view(text)), matches);
    }
};

MJJX_TEST(TextMatchTest)
#include "TextMatchTest.moc"
