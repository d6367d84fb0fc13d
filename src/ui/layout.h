#pragma once
// Putting rendered blocks together: side by side, stacked, or placed inside a
// larger area. Blocks are multi-line strings that may carry styling; widths
// are measured in cells.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ui/style.h"

namespace otx::ui {

// Side by side. Shorter blocks are filled with blank lines to the tallest one,
// placed by `pos` (Top, Center, Bottom); every block keeps its own width, its
// lines padded to its widest line, so the result is a rectangle.
std::string joinHorizontal(Pos pos, const std::vector<std::string_view>& blocks);
std::string joinHorizontal(Pos pos, std::initializer_list<std::string_view> blocks);

// Stacked. Narrower lines are padded to the widest line, placed by `pos`
// (Left, Center, Right).
std::string joinVertical(Pos pos, const std::vector<std::string_view>& blocks);
std::string joinVertical(Pos pos, std::initializer_list<std::string_view> blocks);

// Places `block` in an area `width` cells wide (lines padded with blanks);
// a wider block is returned as it is.
std::string placeHorizontal(int width, Pos pos, std::string_view block);
// Places `block` in an area `height` lines high; a taller block is returned as
// it is.
std::string placeVertical(int height, Pos pos, std::string_view block);
// Both.
std::string place(int width, int height, Pos hpos, Pos vpos, std::string_view block);

}  // namespace otx::ui
