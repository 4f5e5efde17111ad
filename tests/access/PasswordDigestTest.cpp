#include "store/text/AnsiText.h"
#include "store/notebook/PasswordDigest.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QTest>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <vector>

namespace {

// The bytes code page 936 gives one character, as the system's converter
// makes them, or nothing when the code page cannot hold it: what every digest
// stored so far was made from.
class CodePage936 {
public:
    CodePage936() : m_cd(iconv_open("CP936", "UTF-8")) {}
    ~CodePage936() { iconv_close(m_cd); }
    CodePage936(const CodePage936&) = delete;
    CodePage936& operator=(const CodePage936&) = delete;
    bool usable() const { return m_cd != iconv_t(-1); }

    std::optional<QByteArray> bytes(char32_t character) const
    {
        QByteArray utf8 = QString::fromUcs4(&character, 1).toUtf8();
        char out[8];
        char* in = utf8.data();
        char* outPos = out;
        size_t inLeft = size_t(utf8.size()), outLeft = sizeof out;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(m_cd, &in, &inLeft, &outPos, &outLeft) == size_t(-1))
            return std::nullopt;
        return QByteArray(out, outPos - out);
    }

private:
    iconv_t m_cd;
};

// A character's bytes (at most four) and their number, as one number.
std::uint64_t packed(const QByteArray& bytes)
{
    std::uint64_t value = 0;
    for (const char b : bytes)
        value = value << 8 | uchar(b);
    return std::uint64_t(bytes.size()) << 32 | value;
}

}  // namespace

// The digest of known passwords. The expected values come from digests.py
// beside this file, which computes them from the algorithm on its own.
class PasswordDigestTest : public QObject {
    Q_OBJECT

private slots:
    void codePageBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("empty") << "" << QByteArray("");
        QTest::newRow("ascii") << "abc123" << QByteArray("616263313233");
        QTest::newRow("chinese") << "墨笺锦匣" << QByteArray("c4abbce3bdf5cfbb");
        QTest::newRow("last GB2312 character") << "齄" << QByteArray("f7fe");
        QTest::newRow("euro is one byte") << "a€b" << QByteArray("618062");
        QTest::newRow("outside the code page: GB18030") << "Ä" << QByteArray("81308732");
        QTest::newRow("outside the basic plane: GB18030") << "a😀b" << QByteArray("619439fc3662");
        QTest::newRow("all kinds together") << "a€中😀b" << QByteArray("6180d6d09439fc3662");
    }
    void codePageBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, hex);
        QCOMPARE(store::ansiBytes(text).toHex(), hex);
    }

    // Over every Unicode character: one that code page 936 holds keeps the
    // bytes it always had, so every stored digest stays valid; any other gets
    // bytes of its own, shared with no other character.
    void everyCharacterKeepsOrGetsItsOwnBytes()
    {
        const CodePage936 codePage;
        if (!codePage.usable())
            QSKIP("the system has no CP936 converter to compare with");
        int kept = 0;
        std::vector<std::uint64_t> all;
        all.reserve(0x110000);
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QByteArray now = store::ansiBytes(QString::fromUcs4(&c, 1));
            if (const std::optional<QByteArray> before = codePage.bytes(c)) {
                if (now != *before)
                    QFAIL(qPrintable(QStringLiteral("U+%1 was %2, is %3")
                                         .arg(uint(c), 4, 16, QLatin1Char('0'))
                                         .arg(QString::fromLatin1(before->toHex()), QString::fromLatin1(now.toHex()))));
                ++kept;
                if (before->isEmpty())
                    continue;  // the tag characters, which the converter has always dropped
            } else if (now == "?") {
                // A few private-use characters have no GB18030 bytes on this system.
                QCOMPARE(QChar::category(c), QChar::Other_PrivateUse);
                continue;
            }
            QVERIFY(now.size() >= 1 && now.size() <= 4);
            all.push_back(packed(now));
        }
        QVERIFY(kept > 21000);  // the code page itself: GBK's two-byte characters and ASCII
        std::sort(all.begin(), all.end());
        const auto twice = std::adjacent_find(all.begin(), all.end());
        QVERIFY2(twice == all.end(), "two characters share their bytes");
        QVERIFY(all.size() > 1'000'000);  // the characters outside the code page have bytes of their own
    }

    void digest_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("digest");
        QTest::newRow("empty: the salt alone") << "" << "3opkpf7ficoog5mqds5n";
        QTest::newRow("ascii") << "abc123" << "K7ghte7kxijw58fklp7R";
        QTest::newRow("upper case first letter") << "Password" << "J6ymrqdbcvln7ojehn76";
        QTest::newRow("lower case first letter") << "password" << "f6ymrqdbcvln7ojehn7C";
        QTest::newRow("chinese") << "墨笺锦匣" << "NtxiJ57AcvlnwTtm5yjY";
        QTest::newRow("mixed") << "abc密码123" << "ZLturFozctdlzlD6FU05";
        QTest::newRow("mixed with euro") << "混合Mix€9" << "vEVjJoKNIXmHCrfLEqkz";
        QTest::newRow("20 bytes: salt's first letter counts") << "abcdefghijklmnopqrst" << "123456789abcdefghijg";
        QTest::newRow("21 bytes: no salt") << "abcdefghijklmnopqrstu" << "123456789abcdefghijk";
        QTest::newRow("22 bytes: the last is ignored") << "abcdefghijklmnopqrstuv" << "123456789abcdefghijk";
        QTest::newRow("26 bytes") << "abcdefghijklmnopqrstuvwxyz" << "123456789abcdefghijk";
        QTest::newRow("10 two-byte characters") << "一二三四五六七八九十" << "dddoAc2G2VPxXIczln51";
        QTest::newRow("11th character cut (白 b0d7)") << "一二三四五六七八九十白" << "dddoAc2G2VPxXIczln52";
        QTest::newRow("11th character cut (百 b0d9)") << "一二三四五六七八九十百" << "dddoAc2G2VPxXIczln52";
        QTest::newRow("bytes up to 0xfe") << "齄齄" << "ZMGRgdC8elh3eu7DDhHF";
        QTest::newRow("euro alone (0x80)") << "€" << "K1jGf6uoZg6hBi2pEYjA";
        QTest::newRow("euro between letters") << "a€b" << "py6ZtEel8f6bgmM67bKY";
        QTest::newRow("a real ?") << "a?b" << "mv6ZtEel8f6bgmM67bHY";
        QTest::newRow("outside the code page, between letters") << "a😀b" << "yfRCiZ7kxijw580oCJVR";
        QTest::newRow("outside the code page, alone") << "Ä" << "LEAzgdC8elh3eu7DltnL";
        QTest::newRow("four question marks") << "????" << "WJDMgdC8elh3eu7DyjCH";
        QTest::newRow("four faces") << "😀😀😀😀" << "7Xv5b3REb3REb3R5gBHW";
        QTest::newRow("four locks") << "🔒🔒🔒🔒" << "7z97dhvGdhvGdhv7idHW";
    }
    void digest()
    {
        QFETCH(QString, password);
        QFETCH(QString, digest);
        QCOMPARE(store::jiami(password), digest);
    }

    void deliveredFileHoldsTheEmptyPasswordDigest()
    {
        TestNotebook notebook;
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 密码 FROM 用户表 ORDER BY rowid LIMIT 1")).toText(),
                 store::jiami(QString()));
    }
};

MJJX_TEST(PasswordDigestTest)
#include "PasswordDigestTest.moc"
