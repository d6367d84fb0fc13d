#pragma once
// Border glyph sets for Style::border.

#include <string_view>

namespace otx::ui {

struct Border {
  std::string_view top, bottom, left, right;
  std::string_view topLeft, topRight, bottomLeft, bottomRight;
  friend bool operator==(const Border&, const Border&) = default;
};

// ┌─┐ │ └─┘
Border normalBorder();
// ╭─╮ │ ╰─╯
Border roundedBorder();
// ┏━┓ ┃ ┗━┛
Border thickBorder();
// ╔═╗ ║ ╚═╝
Border doubleBorder();
// Blanks: takes the room of a border without drawing one.
Border hiddenBorder();

}  // namespace otx::ui
