/*
 * Implements the naming and fingerprint rules that the writer and the checker share: titles carry
 * a uid after a fixed prefix, and lists of texts become one hex SHA-1 over their length-prefixed
 * UTF-8 bytes.
 */
#include "WriterProtocol.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace crash {

QString entryTitle(int uid, const QString& tag)
{
    return QStringLiteral("条目%1·%2").arg(uid).arg(tag);
}

int entryUid(const QString& title)
{
    static const QRegularExpression pattern(QStringLiteral("^条目(\\d+)·"));
    const QRegularExpressionMatch match = pattern.match(title);
    // Only a title that starts with the prefix yields a uid, so "条目12·x" gives 12 and any other
    // title gives -1.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QByteArray fingerprint(const QStringList& values)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& value : values) {
        const QByteArray bytes = value.toUtf8();
        // The length first, so that no two lists of texts run together alike.
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    }
    // Forty hex characters with no spaces, so a fingerprint fits as one word of a report line.
    return hash.result().toHex();
}

const QStringList& settingsColumns()
{
    static const QStringList columns{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("W"),
                                     QStringLiteral("H"), QStringLiteral("自动换行"), QStringLiteral("指针"),
                                     QStringLiteral("搜索内容")};
    return columns;
}

QByteArray groupsFingerprint(const QList<QPair<QString, QString>>& rows)
{
    QStringList values;
    // Rows are flattened as id, name, id, name, so swapping two rows changes the fingerprint.
    for (const auto& [id, name] : rows)
        values << id << name;
    return fingerprint(values);
}

}  // namespace crash
