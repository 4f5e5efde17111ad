/*
 * Converts a text to code page 936 bytes by encoding it as UTF-8 and running it through an iconv
 * converter opened for each call; the program ends if the system lacks that code page. The output
 * buffer doubles whenever it fills, and each character iconv rejects becomes one "?" and is
 * skipped by its UTF-8 length.
 */
#include "store/AnsiText.h"

#include <QtGlobal>

#include <cerrno>
#include <iconv.h>

namespace store {

namespace {

// A byte that begins no sequence counts as one; for 0xE4, (0xE4 & 0xF0) == 0xE0, so the sequence
// is 3 bytes.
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
    Converter() : m_cd(iconv_open("CP936", "UTF-8"))
    {
        if (m_cd == iconv_t(-1))
            qFatal("The system has no converter to code page 936 (CP936); passwords cannot be checked.");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

}  // namespace

QByteArray ansiBytes(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    Converter converter;
    char* in = utf8.data();
    size_t inLeft = size_t(utf8.size());
    QByteArray out(utf8.size() + 1, '\0');
    char* outPos = out.data();
    size_t outLeft = size_t(out.size());
    // Resizing may move the buffer, so the write position is rebuilt from the count of bytes
    // already written.
    const auto makeRoom = [&] {
        const qsizetype written = outPos - out.data();
        out.resize(out.size() * 2);
        outPos = out.data() + written;
        outLeft = size_t(out.size() - written);
    };
    while (inLeft > 0) {
        if (iconv(converter.handle(), &in, &inLeft, &outPos, &outLeft) != size_t(-1))
            break;
        if (errno == E2BIG) {
            makeRoom();
            continue;
        }
        // A character the code page lacks (or a cut sequence at the end)
        // becomes "?", as the desktop system the data files come from does.
        if (outLeft == 0)
            makeRoom();
        *outPos++ = '?';
        --outLeft;
        // Clamped so that a sequence cut off at the end never skips past the input.
        const size_t skip = qMin(size_t(utf8SequenceLength(uchar(*in))), inLeft);
        in += skip;
        inLeft -= skip;
    }
    out.truncate(outPos - out.data());
    return out;
}

}  // namespace store
