/*
 * Builds fixed glyph sets in Border's field order: top, bottom, left, right, then the corners
 * top-left, top-right, bottom-left, bottom-right.
 */
#include "ui/border.h"

namespace otx::ui {

Border normalBorder() { return {"─", "─", "│", "│", "┌", "┐", "└", "┘"}; }
Border roundedBorder() { return {"─", "─", "│", "│", "╭", "╮", "╰", "╯"}; }
Border thickBorder() { return {"━", "━", "┃", "┃", "┏", "┓", "┗", "┛"}; }
Border doubleBorder() { return {"═", "═", "║", "║", "╔", "╗", "╚", "╝"}; }
Border hiddenBorder() { return {" ", " ", " ", " ", " ", " ", " ", " "}; }

}  // namespace otx::ui
