/*
 * Parses filter text into conditions and tests rows against them. Reader is a cursor over the
 * text. parse reads conditions of the form "column operator value", joined all by `and` or all by
 * `or`, and throws a DataError for anything else. resolve must run before accepts(): it binds
 * names to column indices, reads numeric literals, and keeps UTF-8 copies of the literals. narrows
 * and beyond compare filters condition by condition, using the resolved index, so they only mean
 * something after resolve.
 */
#include "store/views/Filter.h"

#include "store/engine/DataError.h"

#include <algorithm>

namespace store {

namespace {

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {}

    // Skips blanks first, so trailing blanks count as the end.
    bool atEnd() { skipBlanks(); return m_pos >= m_text.size(); }
    QChar peek() const { return m_pos < m_text.size() ? m_text[m_pos] : QChar(); }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    // A keyword standing alone: followed by a blank or by the end of the text.
    bool keyword(QLatin1String word)
    {
        skipBlanks();
        // The comparison ignores case, so "LIKE" matches. A word that runs on, such as "likes", is
        // refused.
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_pos + word.size();
        if (after < m_text.size() && !m_text[after].isSpace())
            return false;
        m_pos = after;
        return true;
    }

    bool symbol(QLatin1String s)
    {
        skipBlanks();
        // Case-sensitive, with no need for a blank after the symbol.
        if (!m_text.mid(m_pos).startsWith(s))
            return false;
        m_pos += s.size();
        return true;
    }

    QString columnName()
    {
        skipBlanks();
        // A bracketed name may hold blanks and operators, such as "[first name]". It ends at the
        // first ']', and a missing ']' throws.
        if (peek() == QLatin1Char('[')) {
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (close < 0)
                malformed();
            const QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return name;
        }
        const qsizetype start = m_pos;
        // A bare name ends at a blank, '=', '<' or '>'. For example, "a='x'" reads "a". A bare
        // name therefore needs a blank before `like`.
        while (m_pos < m_text.size() && !m_text[m_pos].isSpace() && m_text[m_pos] != QLatin1Char('=')
               && m_text[m_pos] != QLatin1Char('<') && m_text[m_pos] != QLatin1Char('>'))
            ++m_pos;
        if (m_pos == start)
            malformed();
        return m_text.mid(start, m_pos - start);
    }

    QString quotedValue()
    {
        skipBlanks();
        if (peek() != QLatin1Char('\''))
            malformed();
        QString value;
        for (++m_pos; m_pos < m_text.size(); ++m_pos) {
            if (m_text[m_pos] == QLatin1Char('\'')) {
                // A doubled quote stands for one quote, as in SQL: 'it''s' reads it's. An
                // unterminated value throws.
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == QLatin1Char('\'')) {
                    value += QLatin1Char('\'');
                    ++m_pos;
                    continue;
                }
                ++m_pos;
                return value;
            }
            value += m_text[m_pos];
        }
        malformed();
    }

    // An unquoted pattern: the literal texts between unescaped "%" signs.
    // `written` is the pattern as it stands in the text.
    std::vector<QString> pattern(QString& written)
    {
        skipBlanks();
        // There is always a first part, and each unescaped '%' starts a new one. So "%abc%" gives
        // "", "abc", "", and "a%b" gives "a", "b". A backslash takes the next character literally,
        // including a blank. A backslash at the very end is kept as itself.
        std::vector<QString> parts(1);
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !m_text[m_pos].isSpace()) {
            const QChar c = m_text[m_pos++];
            if (c == QLatin1Char('\\') && m_pos < m_text.size())
                parts.back() += m_text[m_pos++];
            else if (c == QLatin1Char('%'))
                parts.emplace_back();
            else
                parts.back() += c;
        }
        if (m_pos == start)
            malformed();
        // The escapes are kept in the written form. sameCondition compares this form.
        written = m_text.mid(start, m_pos - start);
        return parts;
    }

    [[noreturn]] void malformed() const
    {
        throw DataError(QStringLiteral("无法识别的筛选条件：%1").arg(m_text));
    }

private:
    const QString& m_text;
    qsizetype m_pos = 0;
};

}  // namespace

Filter Filter::parse(const QString& text)
{
    Filter filter;
    Reader in(text);
    // A text that is empty or only blanks gives a filter with no conditions, which accepts every
    // row.
    if (in.atEnd())
        return filter;
    bool joinerSeen = false;
    for (;;) {
        Condition c;
        c.column = in.columnName();
        // "<>" is tried before "=". It takes only a quoted value, while "=" takes a quoted value
        // or the word `true`.
        if (in.symbol(QLatin1String("<>"))) {
            c.op = Op::NotEqual;
            c.literal = in.quotedValue();
        } else if (in.symbol(QLatin1String("="))) {
            in.skipBlanks();
            if (in.peek() == QLatin1Char('\'')) {
                c.op = Op::Equal;
                c.literal = in.quotedValue();
            } else if (in.keyword(QLatin1String("true"))) {
                c.op = Op::IsTrue;
            } else {
                in.malformed();
            }
        } else if (in.keyword(QLatin1String("like"))) {
            c.op = Op::Like;
            const std::vector<QString> parts = in.pattern(c.literal);
            // Only the shape "%text%" becomes a contains search with TextFinder. Every other shape
            // goes to LikePattern.
            if (parts.size() == 3 && parts[0].isEmpty() && parts[2].isEmpty())
                c.contained = std::make_shared<const TextFinder>(parts[1]);
            else
                c.pattern = std::make_shared<const LikePattern>(LikePattern::fromParts(parts));
        } else {
            in.malformed();
        }
        filter.m_conditions.push_back(std::move(c));
        if (in.atEnd())
            return filter;
        const bool any = in.keyword(QLatin1String("or"));
        if (!any && !in.keyword(QLatin1String("and")))
            in.malformed();
        // The first joiner sets m_any. For example, "a='1' and b='2' or c='3'" throws at the `or`.
        if (joinerSeen && any != filter.m_any)
            in.malformed();  // `and` and `or` are never mixed
        joinerSeen = true;
        filter.m_any = any;
    }
}

void Filter::resolve(const std::vector<ColumnInfo>& columns)
{
    for (Condition& c : m_conditions) {
        // An unknown column throws. The index is stored in the condition itself.
        c.index = findColumn(columns, c.column);
        if (c.index < 0)
            throw DataError(QStringLiteral("筛选条件里的字段“%1”不存在").arg(c.column));
        c.numeric = columns[std::size_t(c.index)].numeric;
        if ((c.op == Op::Equal || c.op == Op::NotEqual) && c.numeric) {
            bool ok = false;
            // The literal is trimmed before it is read as an integer. For example, ' 42 ' gives
            // 42, while '4.2' throws.
            c.number = c.literal.trimmed().toLongLong(&ok);
            if (!ok)
                throw DataError(QStringLiteral("筛选条件里的“%1”不是数字").arg(c.literal));
        }
        c.text = c.literal.toStdString();
    }
}

bool Filter::sameCondition(const Condition& a, const Condition& b)
{
    // Conditions are compared by their written literal, so "%a%" and "%A%" count as different even
    // though they match the same rows.
    return a.index == b.index && a.op == b.op && a.literal == b.literal;
}

bool Filter::narrows(const Filter& wider) const
{
    if (wider.isEmpty())
        return true;
    // When both filters are conjunctions, holding every condition of `wider` means any row
    // accepted here is also accepted by `wider`.
    if (!isConjunction() || !wider.isConjunction())
        return false;
    return std::all_of(wider.m_conditions.begin(), wider.m_conditions.end(), [&](const Condition& w) {
        return std::any_of(m_conditions.begin(), m_conditions.end(),
                           [&](const Condition& c) { return sameCondition(c, w); });
    });
}

Filter Filter::beyond(const Filter& wider) const
{
    Filter rest;
    rest.m_any = m_any;
    // For example, "a and b" beyond "a" leaves "b". Rows already accepted by `wider` then need
    // only these conditions.
    for (const Condition& c : m_conditions) {
        const bool held = std::any_of(wider.m_conditions.begin(), wider.m_conditions.end(),
                                      [&](const Condition& w) { return sameCondition(c, w); });
        if (!held)
            rest.m_conditions.push_back(c);
    }
    return rest;
}

bool Filter::test(const Condition& c, const Value& cell) const
{
    // As in SQL, a null value satisfies no comparison.
    if (cell.isNull())
        return false;
    switch (c.op) {
    case Op::Equal:
    case Op::NotEqual: {
        // Text is compared byte for byte and with case, unlike `like`. A numeric column compares
        // integers.
        const bool equal = c.numeric ? cell.toInteger() == c.number
                               : cell.isText() ? cell.utf8() == std::string_view(c.text)
                                               : cell.toText().toStdString() == c.text;
        return equal == (c.op == Op::Equal);
    }
    case Op::IsTrue:
        return cell.toBool();
    case Op::Like:
        if (cell.isText())
            return likes(c, cell.utf8());
        return likes(c, cell.toText().toStdString());
    }
    return false;
}

bool Filter::likes(const Condition& c, std::string_view text)
{
    // parse sets exactly one of `contained` and `pattern`.
    if (c.contained)
        return c.contained->find(text).has_value();
    return c.pattern->matches(text);
}

bool Filter::accepts(const CellColumns& columns, std::size_t row) const
{
    if (m_conditions.empty())
        return true;
    for (const Condition& c : m_conditions) {
        // With `or`, the first true test accepts the row. With `and`, the first false test rejects
        // it. If no test decides, the loop ends with the opposite answer.
        if (test(c, columns[std::size_t(c.index)][row]) == m_any)
            return m_any;
    }
    return !m_any;
}

QString likeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c.isSpace())
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString sqlContainsPattern(const QString& text)
{
    QString out = QStringLiteral("%");
    for (const QChar c : text) {
        // Wraps the text in '%' and escapes backslash, '%' and '_' with a backslash. For example,
        // "a_b" becomes "%a\_b%".
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

}  // namespace store
