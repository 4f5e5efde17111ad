// The window's layout: on every size change the controls of the two rows, the
// grid and the editor are placed anew from the client size. Tops stay as
// designed.

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "windows/main/MainWindowLayout.h"
#include "windows/main/Unit_mjjx.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include <iterator>

namespace {

// Moves the control sideways only; its designed top and its size stay.
void placeAt(QWidget* control, int left)
{
    control->move(left, control->y());
}

// Sets left and width from the span; top and height stay as designed.
void placeAt(QWidget* control, layout::Span span)
{
    control->setGeometry(span.left, control->y(), span.width, control->height());
}

// Also sets the height, for the grid and the editor, which grow with the window.
void placeAt(QWidget* control, layout::Span span, int height)
{
    control->setGeometry(span.left, control->y(), span.width, height);
}

}  // namespace

void TForm_mjjx::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, then every control is placed from the new width() and height().
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm_mjjx::FormResize()
{
    // The current widths of the fixed-size controls go in, so mainWindowPlaces can put the
    // stretching parts between them.
    layout::ControlWidths widths;
    widths.groupLabel = Label_fz->width();
    widths.wrapBox = CheckBox_hh->width();
    widths.onTopBox = CheckBox_qm->width();
    widths.moveToLabel = Label_zd->width();
    widths.searchLabel = Label_ss->width();
    widths.fieldSelector = DBComboBox_sszd->width();
    widths.containsLabel = Label_bh->width();
    const layout::MainWindowPlaces p = layout::mainWindowPlaces(width(), height(), widths);

    placeAt(Label_fz, p.groupLabelLeft);
    placeAt(DBLookupComboBox_fz, p.groupSelector);
    placeAt(Button_zj, p.entryButtons[0]);
    placeAt(Button_shch, p.entryButtons[1]);
    placeAt(Button_bc, p.entryButtons[2]);

    placeAt(CheckBox_hh, p.wrapBoxLeft);
    placeAt(CheckBox_qm, p.onTopBoxLeft);
    // Both boxes are hidden together when the layout has no room for them.
    CheckBox_hh->setVisible(p.checkBoxesShown);
    CheckBox_qm->setVisible(p.checkBoxesShown);

    // This order must match the indices of p.commandButtons: entry k of the array goes to span k.
    QPushButton* const commands[] = {Button_fz, Button_zt, Button_ys, Button_yh, Button_mm, Button_gy, Button_tch};
    for (std::size_t k = 0; k < std::size(commands); ++k)
        placeAt(commands[k], p.commandButtons[k]);

    placeAt(DBGrid_bg, p.grid, p.gridHeight);
    // The single title column fills the grid's whole width.
    DBGrid_bg->setColumnWidth(0, p.grid.width);

    placeAt(Label_zd, p.moveToLabelLeft);
    placeAt(DBLookupComboBox_zhdfz, p.moveToSelector);
    placeAt(Label_ss, p.searchLabelLeft);
    placeAt(DBComboBox_sszd, p.fieldSelectorLeft);
    placeAt(Label_bh, p.containsLabelLeft);
    placeAt(DBEdit_ssnr, p.searchBox);

    placeAt(DBMemo_nr, p.editor, p.editorHeight);
}
