/*
 * Builds the about window: four text labels and the program icon at fixed places in a fixed-size
 * dialog, with the home-page and e-mail labels acting as links that turn blue and underlined while
 * the pointer is over them. The dialog filters the events of each label and of the icon, and takes
 * the background's own mouse events. A left press records its control in m_pressed. A left release
 * inside that same control runs the control's entry in m_clickHandlers. The two link handlers hand
 * an address to m_openUrl; every other click closes the window, which then frees itself.
 */
#include "windows/dialogs/Unit_gy.h"

#include "windows/base/Fonts.h"
#include "windows/base/NamedControls.h"
#include "windows/base/ProgramIcon.h"
#include "windows/base/ProgramIdentity.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QUrlQuery>

namespace {

// The maker's contact data, shown in the window and opened by its links.
const QString kHomePage = QStringLiteral("example.org");
const QString kHomePageAddress = QStringLiteral("https://example.org/");
const QString kMailAddress = QStringLiteral("mjjx@example.com");
const QString kContactLine = QStringLiteral("电话：+1-202-555-0100");

const QString kMailSubject = QStringLiteral("网友来信");

// The window was laid out for labels whose font is 12 pixels from top to
// bottom. The font standing in for "宋体" here has a taller line and wider
// Latin letters; a label grows to its text, about its designed middle line,
// so that nothing is cut off.
QRect placeFor(const QLabel* label, const QRect& designed)
{
    const QFontMetrics metrics(label->font());
    const int width = qMax(designed.width(), metrics.horizontalAdvance(label->text()) + 1);
    const int height = qMax(designed.height(), metrics.height());
    // Worked example: a designed rectangle at top 39 and 12 high, with a font line of 16, gets
    // height 16 and top 39 + (12 - 16) / 2 = 37. Text 140 pixels wide gets width 141.
    return QRect(designed.left(), designed.top() + (designed.height() - height) / 2, width, height);
}

void setLinkLook(QLabel* label, const QColor& colour, bool underline)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
}

}  // namespace

TForm_gy::TForm_gy(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    setObjectName(QStringLiteral("Form_gy"));
    setWindowTitle(QStringLiteral("关于 墨笺锦匣"));
    // Fixed size, so the hard-coded label and icon places stay valid.
    setFixedSize(248, 109);
    // Every close frees the window, also the Escape key, which rejects the
    // dialog without a close event.
    setAttribute(Qt::WA_DeleteOnClose);

    Label_tools = addLabel("Label_tools", QStringLiteral("墨笺锦匣 " MJJX_VERSION), QRect(12, 16, 85, 12));
    Label_zhy = addLabel("Label_zhy", QStringLiteral("主页：") + kHomePage, QRect(12, 39, 132, 12));
    Label_email = addLabel("Label_email", QStringLiteral("电邮：") + kMailAddress, QRect(12, 62, 131, 12));
    Label_tel = addLabel("Label_tel", kContactLine, QRect(12, 85, 251, 12));

    Label_zhy->setToolTip(QStringLiteral("访问主页"));
    Label_email->setToolTip(QStringLiteral("给作者发邮件"));
    // Both links start black and not underlined; only the filter's mouse-move and leave cases
    // change their look.
    for (QLabel* link : {Label_zhy, Label_email}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setMouseTracking(true);  // every movement over it, not only drags
        setLinkLook(link, Qt::black, false);
    }

    const QPixmap icon = programIconPixmap(32);
    // The icon label takes the pixmap's own size, placed by its top-left corner.
    Image = named::label(this, "Image", QString(), QRect(QPoint(188, 15), icon.size()));
    Image->setPixmap(icon);
    Image->installEventFilter(this);

    // The keys are the watched objects, so eventFilter handles only these five controls and passes
    // any other object to QDialog.
    m_clickHandlers = {
        {Label_tools, &TForm_gy::Label_toolsClick}, {Label_zhy, &TForm_gy::Label_zhyClick},
        {Label_email, &TForm_gy::Label_emailClick}, {Label_tel, &TForm_gy::Label_telClick},
        {Image, &TForm_gy::ImageClick},
    };
}

QLabel* TForm_gy::addLabel(const char* name, const QString& text, const QRect& place)
{
    QLabel* label = named::label(this, name, text, place);
    label->setFont(fonts::songti(12));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(placeFor(label, place));
    // The font is set before placeFor, because placeFor measures with the label's own font.
    label->installEventFilter(this);
    return label;
}

QUrl TForm_gy::homePageUrl()
{
    return QUrl(kHomePageAddress);
}

QUrl TForm_gy::mailUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(kMailAddress);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), kMailSubject);
    url.setQuery(query);
    return url;
}

bool TForm_gy::eventFilter(QObject* watched, QEvent* event)
{
    const auto handler = m_clickHandlers.find(watched);
    if (handler == m_clickHandlers.end())
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    // Mouse tracking makes this arrive without a button held. Returning false lets the label see
    // the event too.
    case QEvent::MouseMove:
        if (watched == Label_zhy)
            Label_zhyMouseMove();
        else if (watched == Label_email)
            Label_emailMouseMove();
        return false;
    // Leaving restores the plain black look, so at most the link under the pointer is highlighted.
    case QEvent::Leave:
        if (watched == Label_zhy)
            Label_zhyMouseLeave();
        else if (watched == Label_email)
            Label_emailMouseLeave();
        return false;
    // Presses of other buttons are also swallowed but not recorded, so they can never start a
    // click.
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_pressed = watched;
        return true;  // the window's background must not take it for its own
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the pressed control, or after a press on another control, is no click.
        const bool click = mouse->button() == Qt::LeftButton && m_pressed == watched
                        && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        // Only a left release forgets the press, so another button released meanwhile does not
        // cancel a left click in progress.
        if (mouse->button() == Qt::LeftButton)
            m_pressed = nullptr;
        if (click)
            (this->*handler->second)();
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void TForm_gy::mousePressEvent(QMouseEvent* event)
{
    // Presses on the five controls are swallowed by eventFilter, so only the bare background
    // records the dialog itself here.
    if (event->button() == Qt::LeftButton)
        m_pressed = this;
    QDialog::mousePressEvent(event);
}

void TForm_gy::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click =
        event->button() == Qt::LeftButton && m_pressed == this && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = nullptr;
    QDialog::mouseReleaseEvent(event);
    if (click)
        FormClick();
}

void TForm_gy::Label_zhyClick()
{
    // The window stays open; whether the desktop opened the address is not checked.
    m_openUrl(homePageUrl());
}

void TForm_gy::Label_emailClick()
{
    m_openUrl(mailUrl());
}

void TForm_gy::Label_zhyMouseMove()
{
    setLinkLook(Label_zhy, QColor(0, 0, 255), true);
}

void TForm_gy::Label_zhyMouseLeave()
{
    setLinkLook(Label_zhy, Qt::black, false);
}

void TForm_gy::Label_emailMouseMove()
{
    setLinkLook(Label_email, QColor(0, 0, 255), true);
}

void TForm_gy::Label_emailMouseLeave()
{
    setLinkLook(Label_email, Qt::black, false);
}

void TForm_gy::FormClick()
{
    // The background, the icon, the name label and the contact label all just close the window.
    close();
}

void TForm_gy::ImageClick()
{
    close();
}

void TForm_gy::Label_toolsClick()
{
    close();
}

void TForm_gy::Label_telClick()
{
    close();
}
