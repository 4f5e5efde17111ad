#include "store/text/AnsiText.h"

#include <QtGlobal>

#include <cerrno>
#include <iconv.h>

namespace store {

namespace {

int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

class Converter {
public:
    explicit Converter(const char* codePage) : m_cd(iconv_open(codePage, "UTF-8"))
    {
        if (m_cd == iconv_t(-1))
            qFatal("The system has no converter to %s; passwords cannot be checked.", codePage);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t handle() const { return m_cd; }
    void reset() const { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t m_cd;
};

// Converts all of `in` onto the end of `out`; false, with `in` and `out`
// where the converter stopped, at a character it cannot convert.
bool convert(const Converter& converter, char*& in, size_t& inLeft, QByteArray& out, qsizetype& written)
{
    while (inLeft > 0) {
        if (out.size() - written < 8)
            out.resize(out.size() * 2 + 8);
        char* outPos = out.data() + written;
        size_t outLeft = size_t(out.size() - written);
        const size_t result = iconv(converter.handle(), &in, &inLeft, &outPos, &outLeft);
        written = outPos - out.data();
        if (result != size_t(-1))
            return true;
        if (errno != E2BIG)
            return false;
    }
    return true;
}

}  // namespace

QByteArray ansiBytes(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    // Code page 936 first, for every character it holds: the bytes stored
    // digests were made from (0x80 for "€", where GB18030 has A2E3).
    thread_local const Converter codePage("CP936");
    thread_local const Converter beyond("GB18030");
    codePage.reset();
    beyond.reset();
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    QByteArray out(utf8.size() + 8, '\0');
    qsizetype written = 0;
    while (!convert(codePage, in, inLeft, out, written)) {
        const size_t length = qMin(size_t(utf8SequenceLength(uchar(*in))), inLeft);
        char* character = in;
        size_t characterLeft = length;
        if (!convert(beyond, character, characterLeft, out, written)) {
            // Not a character at all: bytes that are no UTF-8.
            out.resize(written + 1);
            out[written++] = '?';
        }
        in += length;
        inLeft -= length;
    }
    out.truncate(written);
    return out;
}

}  // namespace store
