#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace store {

// One cell of a table: null, an integer or a text. Texts are kept as the UTF-8
// bytes the file holds, so a large notebook is held once, not twice, and
// converted only where it is shown. Booleans are integers 0 and 1.
class Value {
public:
    Value() = default;
    Value(qint64 number) : m_kind(Kind::Integer), m_int(number) {}
    Value(int number) : Value(qint64(number)) {}
    Value(bool flag) : Value(qint64(flag ? 1 : 0)) {}
    Value(const QString& text) : m_kind(Kind::Text), m_text(text.toUtf8()) {}
    Value(const char* text) : Value(QString::fromUtf8(text)) {}
    static Value fromUtf8(QByteArray bytes);

    bool isNull() const { return m_kind == Kind::Null; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isInteger() const { return m_kind == Kind::Integer; }

    // The reads of the data layer: a null reads as 0, the empty text or false.
    qint64 toInteger() const;
    QString toText() const;
    bool toBool() const { return toInteger() != 0; }
    const QByteArray& utf8() const { return m_text; }

    bool operator==(const Value& other) const;

private:
    enum class Kind : quint8 { Null, Integer, Text };
    Kind m_kind = Kind::Null;
    qint64 m_int = 0;
    QByteArray m_text;
};

}  // namespace store
