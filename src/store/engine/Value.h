#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <string_view>
#include <variant>

namespace store {

// One cell of a table: null, an integer or a text. Texts are kept as the UTF-8
// bytes the file holds, so a large notebook is held once, not twice, and
// converted only where it is shown. A short text (a title, a name) is kept in
// the cell itself, so that scanning a column of them reads memory in order; a
// longer one is shared by the copies of the cell, and may lie in a block
// shared with other texts (TextPool). Booleans are integers 0 and 1.
class Value {
public:
    Value() = default;
    Value(qint64 number) : m_data(number) {}
    Value(int number) : Value(qint64(number)) {}
    Value(bool flag) : Value(qint64(flag ? 1 : 0)) {}
    Value(const QString& text);
    Value(const char* text) : Value(QString::fromUtf8(text)) {}
    static Value fromUtf8(const char* bytes, std::size_t size);
    static Value fromUtf8(const QByteArray& bytes) { return fromUtf8(bytes.constData(), std::size_t(bytes.size())); }
    // A text whose bytes lie where `bytes` points, kept alive by it.
    static Value sharedText(std::shared_ptr<const char> bytes, std::size_t size);
    static constexpr std::size_t kShortTextCapacity = 22;

    bool isNull() const { return std::holds_alternative<std::monostate>(m_data); }
    bool isInteger() const { return std::holds_alternative<qint64>(m_data); }
    bool isText() const { return !isNull() && !isInteger(); }

    // The reads of the data layer: a null reads as 0, the empty text or false.
    qint64 toInteger() const
    {
        if (const auto* number = std::get_if<qint64>(&m_data))
            return *number;
        return textToInteger();
    }
    QString toText() const;
    bool toBool() const { return toInteger() != 0; }
    // The bytes of a text (empty for anything else); valid while the value is.
    std::string_view utf8() const;

    bool operator==(const Value& other) const;

private:
    qint64 textToInteger() const;

    struct ShortText {
        char bytes[kShortTextCapacity];
        quint8 size;
    };
    struct SharedText {
        std::shared_ptr<const char> bytes;
        std::size_t size;
    };
    std::variant<std::monostate, qint64, ShortText, SharedText> m_data;
};

}  // namespace store
