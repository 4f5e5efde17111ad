#include "store/AnsiText.h"
#include "store/PasswordDigest.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QTest>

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
        QTest::newRow("outside the code page") << "Ä" << QByteArray("3f");
        QTest::newRow("outside the basic plane") << "a😀b" << QByteArray("613f62");
        QTest::newRow("all kinds together") << "a€中😀b" << QByteArray("6180d6d03f62");
    }
    void codePageBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, hex);
        QCOMPARE(store::ansiBytes(text).toHex(), hex);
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
        QTest::newRow("unrepresentable is ?") << "a😀b" << "mv6ZtEel8f6bgmM67bHY";
        QTest::newRow("a real ?") << "a?b" << "mv6ZtEel8f6bgmM67bHY";
        QTest::newRow("unrepresentable alone") << "Ä" << "H1jGf6uoZg6hBi2pEYjx";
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
