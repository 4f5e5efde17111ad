#include "store/engine/Value.h"

#include <cstring>

namespace store {

Value Value::fromUtf8(const char* bytes, std::size_t size)
{
    Value v;
    if (size <= kShortTextCapacity) {
        ShortText text{};
        if (size > 0)
            std::memcpy(text.bytes, bytes, size);
        text.size = quint8(size);
        v.m_data = text;
    } else {
        // One allocation for the bytes and their count of owners.
        std::shared_ptr<char[]> copy = std::make_shared_for_overwrite<char[]>(size);
        std::memcpy(copy.get(), bytes, size);
        v.m_data = SharedText{std::shared_ptr<const char>(copy, copy.get()), size};
    }
    return v;
}

Value::Value(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (std::size_t(bytes.size()) <= kShortTextCapacity) {
        *this = fromUtf8(bytes);
        return;
    }
    // The converted bytes are kept as they are, not copied once more.
    const auto kept = std::make_shared<const QByteArray>(std::move(bytes));
    m_data = SharedText{std::shared_ptr<const char>(kept, kept->constData()), std::size_t(kept->size())};
}

Value Value::sharedText(std::shared_ptr<const char> bytes, std::size_t size)
{
    Value v;
    v.m_data = SharedText{std::move(bytes), size};
    return v;
}

std::string_view Value::utf8() const
{
    if (const auto* text = std::get_if<ShortText>(&m_data))
        return {text->bytes, text->size};
    if (const auto* text = std::get_if<SharedText>(&m_data))
        return {text->bytes.get(), text->size};
    return {};
}

qint64 Value::textToInteger() const
{
    if (isNull())
        return 0;
    const std::string_view bytes = utf8();
    bool ok = false;
    const qint64 n = QByteArray(bytes.data(), qsizetype(bytes.size())).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

QString Value::toText() const
{
    if (const auto* number = std::get_if<qint64>(&m_data))
        return QString::number(*number);
    const std::string_view bytes = utf8();
    QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // fromUtf8 drops a byte order mark at the start; in a cell it is part of
    // the text, and a post of the text shown would lose it.
    if (bytes.substr(0, 3) == std::string_view("\xEF\xBB\xBF", 3))
        text.prepend(QChar(0xFEFF));
    return text;
}

bool Value::operator==(const Value& other) const
{
    if (isText() && other.isText())
        return utf8() == other.utf8();
    return m_data.index() == other.m_data.index() && (isNull() || toInteger() == other.toInteger());
}

}  // namespace store
