#include "windows/main/MainWindowLayout.h"

#include <cstddef>

namespace layout {

namespace {

// The layout's quotients are cut toward zero (60.9 gives 60, -0.5 gives 0),
// as integer division does.
int cut(int numerator, int denominator)
{
    return numerator / denominator;
}

}  // namespace

MainWindowPlaces mainWindowPlaces(int cw, int ch, const ControlWidths& widths)
{
    const int lw = widths.groupLabel;
    const int hw = widths.wrapBox;
    const int qw = widths.onTopBox;
    MainWindowPlaces p;

    // The wide group selector only when everything else of the top row fits.
    const int g = cw - lw - hw - qw - 584 > 0 ? 92 : 47;
    p.selectorWidth = g;

    // Below 555 the check boxes give their room to the buttons, which
    // therefore get wider as the window gets narrower across that edge.
    int w = cut(cw - lw - g - hw - qw - 14, 10);
    p.checkBoxesShown = cw >= 555;
    if (!p.checkBoxesShown)
        w = cut(cw - lw - g - 14, 10);
    p.buttonWidth = w;

    const int entryWidth = g == 92 ? 52 : w;
    // A step from w to 46 and from 46 to 64, not a limit.
    int a = w;
    if (w > 46)
        a = 46;
    if (w > 64)
        a = 64;
    p.commandWidth = a;

    for (int k = 0; k < 7; ++k)
        p.commandButtons[std::size_t(k)] = {cw - 3 - (7 - k) * a, a};

    p.gridHeight = ch - 30;

    p.groupLabelLeft = 3;
    p.groupSelector = {p.groupLabelLeft + lw + 1, g};
    int left = p.groupSelector.left + g + 2;
    for (Span& button : p.entryButtons) {
        button = {left, entryWidth};
        left += entryWidth;
    }
    const Span& save = p.entryButtons[2];
    p.grid = {kGridLeft, save.left + save.width - 1};

    p.wrapBoxLeft = p.grid.left + p.grid.width + 3;
    p.onTopBoxLeft = p.wrapBoxLeft + hw;

    p.moveToLabelLeft = p.wrapBoxLeft + 3;
    p.moveToSelector = {p.moveToLabelLeft + widths.moveToLabel, g};
    p.searchLabelLeft = p.moveToSelector.left + p.moveToSelector.width + 3;
    p.fieldSelectorLeft = p.searchLabelLeft + widths.searchLabel + 3;
    p.containsLabelLeft = p.fieldSelectorLeft + widths.fieldSelector + 3;
    const int searchLeft = p.containsLabelLeft + widths.containsLabel + 3;
    p.searchBox = {searchLeft, cw - searchLeft - 4};

    p.editor = {p.wrapBoxLeft, cw - p.wrapBoxLeft - 2};
    p.editorHeight = ch - 51;

    // With room to spare the stay-on-top box stands a little apart from the
    // word-wrap box.
    if (p.commandButtons[0].left - p.onTopBoxLeft - qw > 20)
        p.onTopBoxLeft = p.wrapBoxLeft + hw + 10;
    return p;
}

}  // namespace layout
