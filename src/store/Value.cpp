/*
 * Builds and reads table cells: fromUtf8 keeps the bytes as text without converting them, the
 * reads map each kind to an integer or a QString, and equality needs the same kind first, so the
 * integer 1 never equals the text "1".
 */
#include "store/Value.h"

namespace store {

Value Value::fromUtf8(QByteArray bytes)
{
    Value v;
    v.m_kind = Kind::Text;
    v.m_text = std::move(bytes);
    return v;
}

qint64 Value::toInteger() const
{
    switch (m_kind) {
    case Kind::Null: return 0;
    case Kind::Integer: return m_int;
    case Kind::Text: {
        bool ok = false;
        // Whitespace around the number is trimmed, so " 42 " reads as 42, while "4x" fails and
        // reads as 0.
        const qint64 n = m_text.trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    }
    return 0;
}

QString Value::toText() const
{
    switch (m_kind) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(m_int);
    case Kind::Text: return QString::fromUtf8(m_text);
    }
    return {};
}

bool Value::operator==(const Value& other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Null: return true;
    case Kind::Integer: return m_int == other.m_int;
    case Kind::Text: return m_text == other.m_text;
    }
    return false;
}

}  // namespace store
