// The command buttons that open the small modal windows. Each click makes a
// new window, which frees itself when it closes.

#include "controls/DBGrid.h"
#include "windows/dialogs/Unit_fz.h"
#include "windows/dialogs/Unit_gy.h"
#include "windows/main/Unit_mjjx.h"
#include "windows/dialogs/Unit_xgmm.h"
#include "windows/dialogs/Unit_xgyhm.h"

void TForm_mjjx::Button_gyClick()
{
    (new TForm_gy(this))->exec();
}

void TForm_mjjx::Button_fzClick()
{
    auto* form = new TForm_fz(DataSource_fz, ADOTable_zhdfz, this);
    form->DBGrid_fz->setDataSource(&DataSource_fz);
    form->exec();
}

void TForm_mjjx::Button_yhClick()
{
    (new TForm_xgyhm(ADOTable_yhb, this))->exec();
}

void TForm_mjjx::Button_mmClick()
{
    (new TForm_xgmm(ADOTable_yhb, this))->exec();
}
