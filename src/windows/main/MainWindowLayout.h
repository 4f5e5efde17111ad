#pragma once

#include <array>

// Where the notebook window's controls go for a given client size. Nothing is
// anchored: every size change places the two rows, the grid and the editor
// anew from the client size and the widths the controls have. Tops never
// change, so only left edges, widths, the two heights and the visibility of
// the check boxes come out of it.
namespace layout {

// The widths read from the controls as they are; none of them is ever set by
// the layout.
struct ControlWidths {
    int groupLabel = 26;     // Label_fz
    int wrapBox = 72;        // CheckBox_hh
    int onTopBox = 59;       // CheckBox_qm
    int moveToLabel = 40;    // Label_zd
    int searchLabel = 26;    // Label_ss
    int fieldSelector = 49;  // DBComboBox_sszd
    int containsLabel = 26;  // Label_bh
};

struct Span {
    int left = 0;
    int width = 0;
    bool operator==(const Span&) const = default;
};

struct MainWindowPlaces {
    int selectorWidth = 0;  // both group selectors: 92, or 47 in a narrow window
    int buttonWidth = 0;    // what the top-row buttons start from
    int commandWidth = 0;   // width of a command button and the step between them

    int groupLabelLeft = 0;
    Span groupSelector;
    std::array<Span, 3> entryButtons;    // 增加, 删除, 保存
    bool checkBoxesShown = false;
    int wrapBoxLeft = 0;
    int onTopBoxLeft = 0;
    std::array<Span, 7> commandButtons;  // 分组, 字体, 压缩, 用户, 密码, 关于, 退出

    Span grid;  // its one column is as wide as the grid
    int gridHeight = 0;
    int moveToLabelLeft = 0;
    Span moveToSelector;
    int searchLabelLeft = 0;
    int fieldSelectorLeft = 0;
    int containsLabelLeft = 0;
    Span searchBox;
    Span editor;
    int editorHeight = 0;
};

// The grid's left edge, which the layout keeps.
inline constexpr int kGridLeft = 1;

MainWindowPlaces mainWindowPlaces(int clientWidth, int clientHeight, const ControlWidths& widths);

}  // namespace layout
