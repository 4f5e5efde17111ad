#include "store/text/LikePattern.h"
#include "store/text/TextFinder.h"
#include "support/TestMain.h"

#include <QTest>

#include <optional>
#include <string>
#include <vector>

using store::LikePattern;
using store::TextFinder;

namespace {

std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

struct Hit {
    int begin;
    int end;
    bool operator==(const Hit&) const = default;
};

// Every place where the needle starts, found the slow and obvious way: each
// character folded, compared at every place; as byte offsets of the UTF-8.
std::vector<Hit> referenceHits(const QString& needle, const QString& haystack)
{
    const auto folded = [](const QString& text) {
        std::vector<char32_t> out;
        for (const uint cp : text.toUcs4())
            out.push_back(QChar::toCaseFolded(cp));
        return out;
    };
    const std::vector<char32_t> n = folded(needle), h = folded(haystack);
    const QList<uint> original = haystack.toUcs4();
    std::vector<int> offsets{0};
    for (const uint cp : original)
        offsets.push_back(offsets.back() + int(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1).toUtf8().size()));
    std::vector<Hit> hits;
    for (std::size_t at = 0; !n.empty() && at + n.size() <= h.size(); ++at) {
        if (std::equal(n.begin(), n.end(), h.begin() + std::ptrdiff_t(at)))
            hits.push_back({offsets[at], offsets[at + n.size()]});
    }
    return hits;
}

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

}  // namespace

// The matcher stays right where its quick checks would keep failing late (a
// text of one repeated letter searched in a long run of it): it then finds in
// one linear pass what the slow and obvious search finds. How fast it is,
// the benchmark measures.
class LinearMatchTest : public QObject {
    Q_OBJECT

private slots:
    void findsWhatTheObviousSearchFinds_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("haystack");
        const QString run = repeated(QStringLiteral("a"), 20000);
        QTest::newRow("a run and a b: nowhere") << repeated("a", 500) + "b" << run;
        QTest::newRow("a run and a b: at the very end") << repeated("a", 500) + "b" << run + "B";
        QTest::newRow("a run in a run of the other case: everywhere")
            << repeated("a", 300) << repeated("A", 2000);
        QTest::newRow("han without case, then one more")
            << repeated("中", 300) + "文" << repeated("中", 10000) + "中文" + repeated("中", 50);
        QTest::newRow("two letters repeated, then another")
            << repeated("ab", 200) + "c" << repeated("AB", 5000) + "abC" + repeated("ab", 400);
        QTest::newRow("kelvin sign and k, one and three bytes")
            << repeated("k", 200) + "x" << repeated(QString::fromUtf8("K\u212A"), 3000) + "kX";
        QTest::newRow("a long caseless part among letters")
            << repeated("中", 100) + "x" + repeated("中", 100) << repeated(repeated("中", 100) + "X", 300);
        QTest::newRow("ordinary word, ordinary text")
            << "notebook" << repeated(QStringLiteral("今天写了 NoteBook 的笔记。"), 2000);
    }
    void findsWhatTheObviousSearchFinds()
    {
        QFETCH(QString, needle);
        QFETCH(QString, haystack);
        const QByteArray bytes = haystack.toUtf8();
        const std::vector<Hit> expected = referenceHits(needle, haystack);
        const TextFinder finder(needle);

        std::vector<Hit> all;
        for (const TextFinder::Hit& hit : finder.findAll(view(bytes)))
            all.push_back({int(hit.begin), int(hit.end)});
        QCOMPARE(all.size(), expected.size());
        QVERIFY(all == expected);

        // The first hit from the start, and from just after the first one.
        const auto first = finder.find(view(bytes));
        QCOMPARE(first.has_value(), !expected.empty());
        if (first) {
            QCOMPARE((Hit{int(first->begin), int(first->end)}), expected.front());
            const auto second = finder.find(view(bytes), first->begin + 1);
            QCOMPARE(second.has_value(), expected.size() > 1);
            if (second)
                QCOMPARE((Hit{int(second->begin), int(second->end)}), expected[1]);
        }

        // A search's filter and statement: the text anywhere in the cell.
        QCOMPARE(LikePattern::fromParts({QString(), needle, QString()}).matches(view(bytes)), !expected.empty());
        QCOMPARE(LikePattern::fromSql(QLatin1Char('%') + needle + QLatin1Char('%')).matches(view(bytes)),
                 !expected.empty());
    }
};

MJJX_TEST(LinearMatchTest)
#include "LinearMatchTest.moc"
