/*
 * Tests the about window TForm_gy with Qt Test, each test building its own shown window through
 * OpenWindow. That helper installs a URL opener that records each URL in a list instead of opening
 * it, so a test checks what a click would open without leaving the process. Labels are found by
 * object name; hover is driven by sending mouse-move and leave events straight to a label, clicks
 * by QTest. Freeing is observed through QPointer, which turns null once the window is deleted, and
 * the modal case relies on ModalAnswerer calling back while exec() blocks.
 */
#include "support/ModalAnswerer.h"
#include "support/TestMain.h"
#include "windows/dialogs/Unit_gy.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>

namespace {

QLabel* label(QWidget* window, const char* name)
{
    // qFatal stops the whole run, so a renamed label fails at once instead of crashing on a null
    // pointer later.
    auto* found = window->findChild<QLabel*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no label %s", name);
    return found;
}

void moveOver(QWidget* widget)
{
    // The label's centre in its own coordinates; the global point is mapped from it.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void leave(QWidget* widget)
{
    QEvent leaving(QEvent::Leave);
    QApplication::sendEvent(widget, &leaving);
}

bool looksLikeLink(const QLabel* link)
{
    // Only the colour and the underline are checked, so a test may set other font flags, such as
    // bold, and see that they survive.
    return link->palette().color(QPalette::WindowText) == QColor(0, 0, 255) && link->font().underline();
}

bool looksPlain(const QLabel* link)
{
    return link->palette().color(QPalette::WindowText) == QColor(Qt::black) && !link->font().underline();
}

// A shown about window whose links are collected instead of opened.
struct OpenWindow {
    // A QPointer, so that once the window has deleted itself the destructor deletes a null
    // pointer, which does nothing.
    QPointer<TForm_gy> window = new TForm_gy;
    QList<QUrl> opened;

    OpenWindow()
    {
        window->setUrlOpener([this](const QUrl& url) { opened << url; });
        window->show();
    }
    ~OpenWindow() { delete window; }
};

}  // namespace

// The about window: its texts and places, the hover look of the two links,
// what a click opens and which clicks close the window.
class AboutWindowTest : public QObject {
    Q_OBJECT

private slots:
    void captionAndFixedSize()
    {
        OpenWindow open;
        QCOMPARE(open.window->windowTitle(), QStringLiteral("关于 墨笺锦匣"));
        QCOMPARE(open.window->size(), QSize(248, 109));
        // A fixed size: the minimum and maximum are equal.
        QCOMPARE(open.window->minimumSize(), open.window->maximumSize());
        QVERIFY(!(open.window->windowFlags() & Qt::WindowMinMaxButtonsHint));
        // No control takes focus when the window is shown.
        QCOMPARE(open.window->focusWidget(), nullptr);
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("textStart");
        QTest::addColumn<QRect>("designed");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("hand");
        // Only the two links carry a tooltip and the pointing-hand cursor.
        QTest::newRow("product") << "Label_tools" << "墨笺锦匣 1.0" << QRect(12, 16, 85, 12) << "" << false;
        QTest::newRow("home page") << "Label_zhy" << "主页\uFF1A" << QRect(12, 39, 132, 12) << "访问主页" << true;
        QTest::newRow("e-mail") << "Label_email" << "电邮\uFF1A" << QRect(12, 62, 131, 12) << "给作者发邮件" << true;
        QTest::newRow("contact") << "Label_tel" << "电话" << QRect(12, 85, 251, 12) << "" << false;
    }
    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QString, textStart);
        QFETCH(QRect, designed);
        QFETCH(QString, hint);
        QFETCH(bool, hand);
        OpenWindow open;
        QLabel* shown = label(open.window, qPrintable(name));

        QVERIFY2(shown->text().startsWith(textStart), qPrintable(shown->text()));
        QCOMPARE(shown->toolTip(), hint);
        QCOMPARE(shown->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QCOMPARE(shown->font().pixelSize(), 12);
        QCOMPARE(shown->font().family(), QStringLiteral("宋体"));
        QCOMPARE(shown->focusPolicy(), Qt::NoFocus);

        // In its designed place, and large enough for its whole text.
        QCOMPARE(shown->x(), designed.x());
        // The centre is compared within one pixel, not the top, since the height may grow to fit
        // the font: for the product row, QRect(12, 16, 85, 12) has bottom 27 and centre y (16 +
        // 27) / 2 = 21.
        QVERIFY(qAbs(shown->geometry().center().y() - designed.center().y()) <= 1);
        const QFontMetrics metrics(shown->font());
        // At least the designed width, and never narrower than the text itself.
        QVERIFY(shown->width() >= qMax(designed.width(), metrics.horizontalAdvance(shown->text())));
        QVERIFY(shown->height() >= metrics.height());
    }

    void iconIsTheProgramsOwn()
    {
        OpenWindow open;
        QLabel* image = label(open.window, "Image");
        QCOMPARE(image->geometry(), QRect(188, 15, 32, 32));
        const QImage picture = image->pixmap().toImage();
        QCOMPARE(picture.size(), QSize(32, 32));
        // Drawn, not an empty square: transparent corners, an opaque middle.
        QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
        // With (0, 0) transparent and (16, 24) fully opaque, the pixmap is neither empty nor a
        // filled square.
        QCOMPARE(qAlpha(picture.pixel(16, 24)), 255);
    }

    void hoverChangesOnlyThatLink_data()
    {
        QTest::addColumn<QString>("hovered");
        QTest::addColumn<QString>("other");
        QTest::newRow("home page") << "Label_zhy" << "Label_email";
        QTest::newRow("e-mail") << "Label_email" << "Label_zhy";
    }
    void hoverChangesOnlyThatLink()
    {
        QFETCH(QString, hovered);
        QFETCH(QString, other);
        OpenWindow open;
        QLabel* link = label(open.window, qPrintable(hovered));
        QLabel* untouched = label(open.window, qPrintable(other));
        QVERIFY(looksPlain(link));
        QVERIFY(looksPlain(untouched));

        // Other style flags are kept through both changes.
        QFont bold = link->font();
        bold.setBold(true);
        link->setFont(bold);

        moveOver(link);
        QVERIFY(looksLikeLink(link));
        QVERIFY(link->font().bold());
        QVERIFY(looksPlain(untouched));

        // A second move must not toggle the look back.
        moveOver(link);  // every further move keeps the look
        QVERIFY(looksLikeLink(link));

        leave(link);
        QVERIFY(looksPlain(link));
        QVERIFY(link->font().bold());
        QVERIFY(looksPlain(untouched));
        // Hovering alone opens nothing.
        QVERIFY(open.opened.isEmpty());
    }

    void clickOnLinkOpensItAndLeavesWindowOpen()
    {
        OpenWindow open;
        QTest::mouseClick(label(open.window, "Label_zhy"), Qt::LeftButton);
        QTest::mouseClick(label(open.window, "Label_email"), Qt::LeftButton);
        // Runs any pending deleteLater now, so a window that had scheduled its own deletion would
        // already be gone when it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(open.window);
        QVERIFY(open.window->isVisible());
        QCOMPARE(open.opened.size(), 2);

        // The home page shown is the one opened.
        const QUrl home = open.opened[0];
        QCOMPARE(home.scheme(), QStringLiteral("https"));
        // The label shows the host that was opened; the URL's path is not compared.
        QCOMPARE(QStringLiteral("主页：") + home.host(), label(open.window, "Label_zhy")->text());

        // A mail to the address shown, the subject percent-encoded as UTF-8.
        const QUrl mail = open.opened[1];
        const QString address = label(open.window, "Label_email")->text().mid(3);  // after "电邮："
        // The encoded URL is compared byte for byte, and the decoded subject separately below.
        QCOMPARE(mail.toEncoded(), "mailto:" + address.toUtf8() + "?subject=%E7%BD%91%E5%8F%8B%E6%9D%A5%E4%BF%A1");
        QCOMPARE(QUrlQuery(mail).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("网友来信"));
    }

    void pressOnLinkReleasedElsewhereOpensNothing()
    {
        OpenWindow open;
        QLabel* link = label(open.window, "Label_zhy");
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
        // The release falls 20 pixels to the right of the link's right edge.
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 20, 5));
        QVERIFY(open.opened.isEmpty());
        QVERIFY(open.window->isVisible());
    }

    void clickElsewhereClosesAndFreesTheWindow_data()
    {
        QTest::addColumn<QString>("target");
        // An empty target means the window background at (230, 70); the test first checks that no
        // child lies there.
        QTest::newRow("background") << "";
        QTest::newRow("icon") << "Image";
        QTest::newRow("product") << "Label_tools";
        QTest::newRow("contact") << "Label_tel";
    }
    void clickElsewhereClosesAndFreesTheWindow()
    {
        QFETCH(QString, target);
        OpenWindow open;
        if (target.isEmpty()) {
            const QPoint background(230, 70);
            QCOMPARE(open.window->childAt(background), nullptr);
            QTest::mouseClick(open.window, Qt::LeftButton, {}, background);
        } else {
            QTest::mouseClick(label(open.window, qPrintable(target)), Qt::LeftButton);
        }
        QVERIFY(open.opened.isEmpty());
        // Waits while events are processed until the window has freed itself.
        QTRY_VERIFY(open.window.isNull());
    }

    void modalShowingEndsWithAClickAndFreesTheWindow()
    {
        // exec() blocks; the answerer's callback receives the modal widget, records whether it is
        // this window, and clicks the contact label, which must end the modal showing.
        QPointer<TForm_gy> window = new TForm_gy;
        bool wasModal = false;
        testsupport::ModalAnswerer answerer;
        answerer.expect([&](QWidget* modal) {
            wasModal = modal == window;
            QTest::mouseClick(label(window, "Label_tel"), Qt::LeftButton);
        });
        window->exec();
        QVERIFY(wasModal);
        QTRY_VERIFY(window.isNull());
    }
};

MJJX_TEST(AboutWindowTest)
#include "AboutWindowTest.moc"
