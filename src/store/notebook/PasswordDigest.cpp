/*
 * Computes the stored password digest and compares it with, or writes it into, the users view's
 * current row.
 */
#include "store/notebook/PasswordDigest.h"

#include "store/text/AnsiText.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"

namespace store {

namespace {

// Stored digests are valid only with this salt and this alphabet.
constexpr char kSalt[] = "qazplmokbrhtxcivnesgu";
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kDigestLength = 20;

}  // namespace

QString jiami(const QString& password)
{
    const QByteArray s = ansiBytes(password) + QByteArray(kSalt);
    QString digest;
    digest.reserve(kDigestLength);
    for (int k = 0; k < kDigestLength; ++k) {
        // Character k sums bytes k, k+1 and 19-k, and the sum mod 62 picks the character: a sum of
        // 300 gives 300 % 62 = 52, which is 'Q'.
        const int v = uchar(s[k]) + uchar(s[k + 1]) + uchar(s[19 - k]);
        digest += QLatin1Char(kAlphabet[v % 62]);
    }
    return digest;
}

bool isUsersPassword(const TableView& users, const QString& password)
{
    return jiami(password) == users.asText(schema::users::kPassword);
}

void storePassword(TableView& users, const QString& password)
{
    users.edit();
    users.setValue(schema::users::kPassword, jiami(password));
    users.post();
}

}  // namespace store
