#pragma once
// Width of drawn lines in terminal cells, for the renderer: escape sequences
// take no room, and each grapheme cluster takes the width of its widest
// character (wide East Asian characters and emoji take two).

#include <string>
#include <string_view>

namespace otx::tea {

// Cells that `line` takes on screen (ANSI sequences ignored; one line).
int cellWidth(std::string_view line);

// `line` cut to at most `width` cells, escape sequences kept; when something
// was cut and the line carried styling, a style reset is appended.
// `widthOut` receives the width of the result.
std::string fitToWidth(std::string_view line, int width, int* widthOut = nullptr);

}  // namespace otx::tea
