#include "store/text/LikePattern.h"
#include "store/text/TextFinder.h"
#include "support/TestMain.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <optional>
#include <string_view>

using store::LikePattern;
using store::TextFinder;

namespace {

// Characters chosen to trouble a case-insensitive byte matcher: letters with
// two or three forms whose UTF-8 lengths differ (k, K and the Kelvin sign; s,
// S and the long s; ß and ẞ; å, Å and the Ångström sign; σ, Σ and the final
// ς; ǆ, ǅ and Ǆ), a pair outside the basic plane, and characters without case,
// among them the wildcards' neighbours and the escape character.
const QList<QString> kAlphabet = [] {
    QList<QString> letters;
    for (const char32_t cp : {U'a', U'A', U'k', U'K', U'\u212A', U's', U'S', U'\u017F', U'\u00DF', U'\u1E9E',
                              U'\u00E5', U'\u00C5', U'\u212B', U'\u03C3', U'\u03A3', U'\u03C2', U'\u01C4',
                              U'\u01C5', U'\u01C6', U'\U00010400', U'\U00010428', U'\u4E2D', U'\u6587', U'1',
                              U' ', U'!', U'.'})
        letters << QString::fromUcs4(&cp, 1);
    return letters;
}();

// Simple case folding, character by character: the equality the matcher
// promises.
QString folded(const QString& text)
{
    QString out;
    for (const char32_t cp : text.toUcs4()) {
        const char32_t f = QChar::toCaseFolded(cp);
        out += QString::fromUcs4(&f, 1);
    }
    return out;
}

// Letters, accents that compose with some of them, and composed letters:
// texts where the same letters are written composed and decomposed.
const QList<QString> kAccented = [] {
    QList<QString> letters;
    for (const char32_t cp : {U'a', U'e', U'E', U'x', U'\u00E9', U'\u00C9', U'\u1EC7', U'\u0301', U'\u0302',
                              U'\u0323', U'\u0305', U'\u304B', U'\u3099', U'\u304C', U'\u4E2D', U' '})
        letters << QString::fromUcs4(&cp, 1);
    return letters;
}();

// The form texts are compared in: composed, folded.
QString key(const QString& text)
{
    return folded(text.normalized(QString::NormalizationForm_C));
}

class Cases {
public:
    explicit Cases(const QList<QString>& alphabet = kAlphabet) : m_alphabet(alphabet), m_seed(seed()), m_random(m_seed)
    {
        newCase();
    }

    quint32 seedUsed() const { return m_seed; }
    QString text(int maxLength)
    {
        QString out;
        for (int n = below(maxLength + 1); n > 0; --n)
            out += letter();
        return out;
    }
    // Each case draws from a few letters of the alphabet, so that texts
    // repeat and overlap themselves as real ones do.
    void newCase()
    {
        m_palette.clear();
        for (int n = 2 + below(4); n > 0; --n)
            m_palette << m_alphabet[below(int(m_alphabet.size()))];
    }
    QString letter() { return m_palette[below(int(m_palette.size()))]; }
    int below(int bound) { return int(m_random.bounded(bound)); }

private:
    // MJJX_TEST_SEED repeats a run; otherwise every run tries new cases.
    static quint32 seed()
    {
        bool ok = false;
        const quint32 given = qEnvironmentVariable("MJJX_TEST_SEED").toUInt(&ok);
        return ok ? given : QRandomGenerator::global()->generate();
    }

    QList<QString> m_alphabet;
    quint32 m_seed;
    QRandomGenerator m_random;
    QList<QString> m_palette;
};

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

QString codePoints(const QString& text)
{
    QStringList out;
    for (const char32_t cp : text.toUcs4())
        out << QStringLiteral("U+%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("\"%1\" (%2)").arg(text, out.join(QLatin1Char(' ')));
}

}  // namespace

// The matcher against independent references on many random cases: finding a
// text against QString's own case-insensitive search, and `like` patterns
// against a regular expression over case-folded text. A failure names the
// seed; MJJX_TEST_SEED=<seed> runs the same cases again.
class RandomTextMatchTest : public QObject {
    Q_OBJECT

private slots:
    void finderAgreesWithQStringSearch()
    {
        Cases cases;
        for (int i = 0; i < 20000; ++i) {
            cases.newCase();
            const QString needle = cases.text(4);
            // The search starts after a few whole characters.
            const QString skipped = cases.text(2);
            const QString haystack = skipped + cases.text(12);
            const QByteArray bytes = haystack.toUtf8();
            const qsizetype at = haystack.indexOf(needle, skipped.size(), Qt::CaseInsensitive);
            const auto from = std::size_t(skipped.toUtf8().size());
            const auto hit = TextFinder(needle).find(view(bytes), from);
            const auto describe = [&] {
                return QStringLiteral("seed %1, case %2: %3 in %4 from byte %5, expected at %6")
                    .arg(cases.seedUsed())
                    .arg(i)
                    .arg(codePoints(needle), codePoints(haystack))
                    .arg(from)
                    .arg(at);
            };
            QVERIFY2(hit.has_value() == (at >= 0), qPrintable(describe()));
            if (!hit)
                continue;
            const auto begin = std::size_t(haystack.left(at).toUtf8().size());
            const auto end = begin + std::size_t(haystack.mid(at, needle.size()).toUtf8().size());
            QVERIFY2(hit->begin == begin && hit->end == end,
                     qPrintable(describe() + QStringLiteral(", found bytes %1..%2").arg(hit->begin).arg(hit->end)));
        }
    }

    // Texts with accents written either way: the finder finds what the
    // composed, folded text holds, its hit covers what it found, and a
    // `like` pattern around it agrees.
    void canonicallyEquivalentTextsMatchAlike()
    {
        Cases cases(kAccented);
        for (int i = 0; i < 20000; ++i) {
            cases.newCase();
            const QString needle = cases.text(3);
            const QString haystack = cases.text(10);
            const QByteArray bytes = haystack.toUtf8();
            const bool expected = !key(needle).isEmpty() && key(haystack).contains(key(needle));
            const auto hit = TextFinder(needle).find(view(bytes));
            const auto describe = [&] {
                return QStringLiteral("seed %1, case %2: %3 in %4")
                    .arg(cases.seedUsed())
                    .arg(i)
                    .arg(codePoints(needle), codePoints(haystack));
            };
            if (key(needle).isEmpty())
                continue;
            QVERIFY2(hit.has_value() == expected, qPrintable(describe()));
            QVERIFY2(LikePattern::fromParts({QString(), needle, QString()}).matches(view(bytes)) == expected,
                     qPrintable(describe() + QStringLiteral(" as a like pattern")));
            if (hit) {
                const QString covered = QString::fromUtf8(bytes.mid(qsizetype(hit->begin), qsizetype(hit->end - hit->begin)));
                QVERIFY2(key(covered).contains(key(needle)),
                         qPrintable(describe() + QStringLiteral(", covering %1").arg(codePoints(covered))));
            }
        }
    }

    void likePatternAgreesWithAFoldedRegularExpression()
    {
        Cases cases;
        for (int i = 0; i < 20000; ++i) {
            cases.newCase();
            const bool withEscape = cases.below(2) == 1;
            // The pattern in SQL's form and, token by token, as a regular
            // expression over folded text.
            QString sql;
            QString regex = QStringLiteral("\\A");
            for (int n = cases.below(7); n > 0; --n) {
                const int kind = cases.below(withEscape ? 6 : 5);
                if (kind == 0) {
                    sql += QLatin1Char('%');
                    regex += QStringLiteral(".*");
                } else if (kind == 1) {
                    sql += QLatin1Char('_');
                    regex += QLatin1Char('.');
                } else if (kind == 5) {  // an escaped %, _ or escape character
                    const QChar literal = QStringLiteral("%_!")[cases.below(3)];
                    sql += QLatin1Char('!') + literal;
                    regex += QRegularExpression::escape(QString(literal));
                } else {
                    const QString letter = cases.letter();
                    sql += withEscape && letter == QLatin1String("!") ? QStringLiteral("!!") : letter;
                    regex += QRegularExpression::escape(folded(letter));
                }
            }
            regex += QStringLiteral("\\z");
            const QString text = cases.text(10);
            const QRegularExpression expected(regex, QRegularExpression::DotMatchesEverythingOption);
            QVERIFY2(expected.isValid(), qPrintable(regex));
            const bool matches = expected.match(folded(text)).hasMatch();
            const LikePattern like = withEscape ? LikePattern::fromSql(sql, QLatin1Char('!')) : LikePattern::fromSql(sql);
            QVERIFY2(like.matches(view(text.toUtf8())) == matches,
                     qPrintable(QStringLiteral("seed %1, case %2: %3%4 against %5 should %6match")
                                    .arg(cases.seedUsed())
                                    .arg(i)
                                    .arg(codePoints(sql), withEscape ? QStringLiteral(" escape '!'") : QString(),
                                         codePoints(text), matches ? QString() : QStringLiteral("not "))));
        }
    }
};

MJJX_TEST(RandomTextMatchTest)
#include "RandomTextMatchTest.moc"
