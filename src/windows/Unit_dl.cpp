/*
 * Turns a password into a 20-character digest and runs the login dialog that checks it against the
 * current users row. The password is first converted to code page 936 bytes, with "?" for
 * characters that code page lacks, and the salt is appended. The dialog admits the user by showing
 * the main window and closing itself. Every other way out of the dialog calls the end-program
 * function.
 */
#include "windows/Unit_dl.h"

#include "store/TableView.h"
#include "windows/DialogFrame.h"
#include "windows/InfoMessage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtGlobal>

#include <cerrno>
#include <iconv.h>

namespace {

// Stored digests are valid only with this salt and this alphabet.
constexpr char kSalt[] = "qazplmokbrhtxcivnesgu";
constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The digest length; jiami() reads bytes 0 to 20 of the salted bytes.
constexpr int kDigestLength = 20;

int utf8SequenceLength(unsigned char lead)
{
    // A lead byte such as 0xE4 gives 3. A continuation or invalid byte gives 1, so a bad sequence
    // is skipped one byte at a time.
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
    // Opened per call; a system without the conversion stops the program through qFatal.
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
    const auto makeRoom = [&] {
        const qsizetype written = outPos - out.data();
        out.resize(out.size() * 2);
        outPos = out.data() + written;
        outLeft = size_t(out.size() - written);
    };
    while (inLeft > 0) {
        // A result other than -1 means all input was converted.
        if (iconv(converter.handle(), &in, &inLeft, &outPos, &outLeft) != size_t(-1))
            break;
        // E2BIG: the output buffer is full; makeRoom() doubles it and keeps what was written.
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
        // After a failed conversion `in` points at the sequence that could not be converted, so
        // its length is skipped, but never more than is left.
        const size_t skip = qMin(size_t(utf8SequenceLength(uchar(*in))), inLeft);
        in += skip;
        inLeft -= skip;
    }
    out.truncate(outPos - out.data());
    return out;
}

QString jiami(const QString& password)
{
    // The appended salt keeps `s` at least 21 bytes long, so s[k + 1] with k up to 19 stays in
    // range even for an empty password.
    const QByteArray s = ansiBytes(password) + QByteArray(kSalt);
    QString digest;
    digest.reserve(kDigestLength);
    for (int k = 0; k < kDigestLength; ++k) {
        // The sum lies between 0 and 765, and modulo 62 picks from the 62-character alphabet;
        // bytes 48, 49 and 50 sum to 147, and 147 % 62 = 23 gives 'n'.
        const int v = uchar(s[k]) + uchar(s[k + 1]) + uchar(s[19 - k]);
        digest += QLatin1Char(kAlphabet[v % 62]);
    }
    return digest;
}

TForm_dl::TForm_dl(store::TableView& users, QWidget* mainWindow, QWidget* parent, std::function<void()> endProgram)
    : QDialog(parent),
      m_users(users),
      m_mainWindow(mainWindow),
      m_endProgram(endProgram ? std::move(endProgram) : [] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("Form_dl"));
    // The dialog is deleted once it is closed, including after admit().
    setAttribute(Qt::WA_DeleteOnClose);
    setUpFixedDialog(*this, QStringLiteral("登录"), QSize(228, 93));

    // Created in tab order; the user-name box comes last.
    Edit_mm = new QLineEdit(this);
    Edit_mm->setObjectName(QStringLiteral("Edit_mm"));
    Edit_mm->setGeometry(63, 32, 146, 20);
    Edit_mm->setMaxLength(20);
    showAsStars(*Edit_mm);

    Button_dl = new QPushButton(QStringLiteral("登录"), this);
    Button_dl->setObjectName(QStringLiteral("Button_dl"));
    Button_dl->setGeometry(63, 58, 60, 25);
    Button_dl->setDefault(true);

    Button_qx = new QPushButton(QStringLiteral("取消"), this);
    Button_qx->setObjectName(QStringLiteral("Button_qx"));
    Button_qx->setGeometry(128, 58, 60, 25);

    Edit_yhm = new QLineEdit(this);
    Edit_yhm->setObjectName(QStringLiteral("Edit_yhm"));
    Edit_yhm->setGeometry(63, 9, 146, 20);
    // The user name comes from the users row and cannot be typed.
    Edit_yhm->setReadOnly(true);

    Label1 = new QLabel(QStringLiteral("用户名:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(19, 11, 42, 12);

    Label3 = new QLabel(QStringLiteral("密码:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(19, 34, 30, 12);

    setTabOrder(Edit_mm, Button_dl);
    setTabOrder(Button_dl, Button_qx);
    setTabOrder(Button_qx, Edit_yhm);
    Edit_mm->setFocus();

    connect(Button_dl, &QPushButton::clicked, this, &TForm_dl::Button_dlClick);
    connect(Button_qx, &QPushButton::clicked, this, &TForm_dl::Button_qxClick);

    // Runs while the password box is still empty, so it admits at once only when the stored digest
    // matches that of empty text.
    FormCreate();
}

QString TForm_dl::retryAdvice()
{
    return QStringLiteral("如果重试仍无法进入系统,请联系作者!\n作者的联系方式见“关于”窗口。");
}

void TForm_dl::FormCreate()
{
    Edit_yhm->setText(m_users.asText(QStringLiteral("用户")));
    if (jiami(Edit_mm->text()) == m_users.asText(QStringLiteral("密码")))
        admit();  // never shown; freed once the event loop runs
    else
        show();
}

void TForm_dl::admit()
{
    // Set before close(), so the close handling sees the admission and does not end the program.
    m_admitted = true;
    m_mainWindow->show();
    close();
}

void TForm_dl::Button_dlClick()
{
    if (jiami(Edit_mm->text()) == m_users.asText(QStringLiteral("密码"))) {
        admit();
        return;
    }
    infoMessage(this, QStringLiteral("密码错误,请重新输入!"));
    Edit_mm->clear();
    Edit_mm->setFocus();
    ++m_failedAttempts;
    // The advice follows the fourth failure in a row; the count then starts over, so it comes
    // again every fourth failure.
    if (m_failedAttempts > 3) {
        infoMessage(this, retryAdvice());
        m_failedAttempts = 0;
    }
}

void TForm_dl::Button_qxClick()
{
    m_endProgram();
}

// Escape ends the program rather than just closing the dialog.
void TForm_dl::reject()
{
    Button_qxClick();
}

void TForm_dl::closeEvent(QCloseEvent* event)
{
    FormClose(event);
}

void TForm_dl::FormClose(QCloseEvent* event)
{
    // The window has no close button, yet the window system can still close
    // it (Alt+F4): anything but a right password is giving up.
    event->accept();
    // After admit() the close is let through without ending the program.
    if (!m_admitted)
        Button_qxClick();
}
