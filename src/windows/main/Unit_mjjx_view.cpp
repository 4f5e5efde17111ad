// The view settings of the notebook window: the editor font, word wrap and
// keeping the program's windows on top. Each change shows at once and is
// written to the settings row with a post, which also stores what the bound
// controls of that row hold (group, search field and search text).

#include "controls/DBMemo.h"
#include "windows/base/StayOnTop.h"
#include "windows/main/Unit_mjjx.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>

qreal TForm_mjjx::screenDotsPerInch() const
{
    const QScreen* shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    return shownOn ? shownOn->logicalDotsPerInchY() : 96.0;
}

void TForm_mjjx::giveEditorTheDialogFont()
{
    DBMemo_nr->setFont(FontDialog_zt.font);
    QPalette palette = DBMemo_nr->palette();
    palette.setColor(QPalette::Text, FontDialog_zt.color);
    // A selection, hidden while the editor is not focused, keeps the colour.
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, FontDialog_zt.color);
    DBMemo_nr->setPalette(palette);
}

void TForm_mjjx::Button_ztClick()
{
    FontDialog_zt.font = DBMemo_nr->font();
    FontDialog_zt.color = DBMemo_nr->palette().color(QPalette::Text);
    if (!FontDialog_zt.execute(this, screenDotsPerInch()))
        return;
    giveEditorTheDialogFont();
    m_settings.storeFont(FontDialog_zt.toSettings(screenDotsPerInch()));
}

void TForm_mjjx::showWordWrap()
{
    // Only the wrapping and the scroll bars change; the document, and with it
    // what is being typed, stays.
    const bool wrap = CheckBox_hh->isChecked();
    DBMemo_nr->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    DBMemo_nr->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    DBMemo_nr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TForm_mjjx::CheckBox_hhClick()
{
    showWordWrap();
    m_settings.storeWordWrap(CheckBox_hh->isChecked());
}

void TForm_mjjx::showStayOnTop()
{
    m_stayOnTop->setOn(CheckBox_qm->isChecked());
}

void TForm_mjjx::CheckBox_qmClick()
{
    showStayOnTop();
    m_settings.storeStayOnTop(CheckBox_qm->isChecked());
}
