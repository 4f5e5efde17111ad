#include "store/files/TextFiles.h"

#include "store/engine/DataError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace store {

namespace {

// The byte order mark, when there is one, is gone already: a second one is
// part of the text.
std::optional<QString> decodeStrictly(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> decodeGb18030(QByteArrayView bytes)
{
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    // The decoder stands U+FFFD in for what it cannot read.
    if (decoder.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

}  // namespace

std::optional<QString> decodeText(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    std::optional<QString> text;
    if (view.startsWith("\xEF\xBB\xBF"))
        text = decodeStrictly(QStringConverter::Utf8, view.sliced(3));
    else if (view.startsWith("\xFF\xFE"))
        text = decodeStrictly(QStringConverter::Utf16LE, view.sliced(2));
    else if (view.startsWith("\xFE\xFF"))
        text = decodeStrictly(QStringConverter::Utf16BE, view.sliced(2));
    else if (bytes.contains('\0'))
        return std::nullopt;
    else if (!(text = decodeStrictly(QStringConverter::Utf8, view)))
        text = decodeGb18030(view);
    if (text && text->contains(QChar(0)))
        return std::nullopt;
    return text;
}

QString readTextFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()));
    if (file.size() > kLargestTextFile)
        throw DataError(QStringLiteral("文件 %1 太大：一条笔记最多 64 MB").arg(path));
    // Read to the end, not to the size: a file may grow while it is read.
    const QByteArray bytes = file.read(kLargestTextFile + 1);
    if (file.error() != QFileDevice::NoError)
        throw DataError(QStringLiteral("无法读取文件 %1：%2").arg(path, file.errorString()));
    if (bytes.size() > kLargestTextFile)
        throw DataError(QStringLiteral("文件 %1 太大：一条笔记最多 64 MB").arg(path));
    std::optional<QString> text = decodeText(bytes);
    if (!text)
        throw DataError(QStringLiteral("文件 %1 不是文本文件").arg(path));
    return *text;
}

QString titleOfFile(const QString& path)
{
    const QFileInfo info(path);
    const QString title = info.completeBaseName();
    // A name that is all ending (".profile") is its own title.
    return title.isEmpty() ? info.fileName() : title;
}

}  // namespace store
