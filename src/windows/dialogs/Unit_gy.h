#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>
#include <map>

class QLabel;

// The about window: the product's name and version, the maker's home page and
// e-mail address as links, a contact line and the program's icon. A click on
// a link opens it on the desktop and leaves the window open; a click anywhere
// else closes it. Every close frees the window, so it is made with new and
// not touched after exec():
//     (new TForm_gy(this))->exec();
class TForm_gy : public QDialog {
    Q_OBJECT
public:
    explicit TForm_gy(QWidget* parent = nullptr);

    // How an address is handed to the desktop; QDesktopServices::openUrl
    // unless replaced (tests do). Its result is not looked at.
    using UrlOpener = std::function<void(const QUrl&)>;
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    static QUrl homePageUrl();
    // mailto: the maker's address, with the subject "网友来信".
    static QUrl mailUrl();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* addLabel(const char* name, const QString& text, const QRect& place);

    void Label_zhyClick();
    void Label_emailClick();
    void Label_zhyMouseMove();
    void Label_zhyMouseLeave();
    void Label_emailMouseMove();
    void Label_emailMouseLeave();
    void FormClick();
    void ImageClick();
    void Label_toolsClick();
    void Label_telClick();

    QLabel* Label_tools;
    QLabel* Label_zhy;
    QLabel* Label_email;
    QLabel* Label_tel;
    QLabel* Image;

    // A click is a press and a release of the left button on the same
    // control, the release inside it.
    std::map<QObject*, void (TForm_gy::*)()> m_clickHandlers;
    QObject* m_pressed = nullptr;
    UrlOpener m_openUrl;
};
