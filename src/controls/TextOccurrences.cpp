#include "controls/TextOccurrences.h"

#include "store/text/TextFinder.h"

#include <QByteArray>

#include <cstddef>
#include <string_view>

namespace {

// Walks forward through UTF-8 bytes, counting the UTF-16 units they hold:
// one for each character, two for one of four bytes (a surrogate pair). The
// bytes come from QString::toUtf8, so every sequence is whole.
class UnitCounter {
public:
    explicit UnitCounter(std::string_view bytes) : m_bytes(bytes) {}

    // The units before byte `target`, which lies at or after the last one.
    int unitsBefore(std::size_t target)
    {
        int units = 0;
        for (std::size_t i = m_byte; i < target; ++i) {
            const auto b = static_cast<unsigned char>(m_bytes[i]);
            units += int((b & 0xC0) != 0x80) + int(b >= 0xF0);
        }
        m_byte = target;
        m_units += units;
        return m_units;
    }

private:
    std::string_view m_bytes;
    std::size_t m_byte = 0;
    int m_units = 0;
};

}  // namespace

std::vector<TextRange> findOccurrences(const store::TextFinder& finder, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string_view bytes(utf8.constData(), std::size_t(utf8.size()));
    const std::vector<store::TextFinder::Hit> hits = finder.findAll(bytes);

    std::vector<TextRange> ranges;
    ranges.reserve(hits.size());
    // Hits begin in order and, having the same number of characters, end in
    // order: one counter for the beginnings and one for the ends.
    UnitCounter begins(bytes), ends(bytes);
    for (const store::TextFinder::Hit& hit : hits) {
        const int begin = begins.unitsBefore(hit.begin);
        ranges.push_back({begin, ends.unitsBefore(hit.end)});
    }
    return ranges;
}
