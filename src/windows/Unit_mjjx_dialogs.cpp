// The command buttons that open the small modal windows. Each click makes a
// new window, which frees itself when it closes.

#include "windows/Unit_gy.h"
#include "windows/Unit_mjjx.h"

void TForm_mjjx::Button_gyClick()
{
    (new TForm_gy(this))->exec();
}
