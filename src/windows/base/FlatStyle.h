#pragma once

#include <QProxyStyle>

// The flat look of the notebook window's common controls (buttons, check
// boxes, edit and combo boxes, the editor): no bevels and no gradients, a
// one-pixel border in the shadow colour that turns to the highlight colour
// under the mouse or with the focus, and the system's colours throughout.
// Only the drawing changes, with one exception: a combo box has the narrow
// arrow of the flat look and a small margin, so that a selector of 47 or 49
// pixels shows two or three Chinese characters whole. Sizes and fonts stay
// those of the application's style.
class FlatStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit FlatStyle(QObject* owner);

    // Gives the look to the window's own controls of those kinds. A control
    // with a style sheet keeps it; the sheet is applied over this style.
    void applyToControlsOf(QWidget* window);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;

    // The width of a combo box's arrow.
    static constexpr int kComboArrowWidth = 13;
};
