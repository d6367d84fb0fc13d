#pragma once
// A scroll bar drawn in one column beside a viewport:
//
//   body += ui::addScrollBar(viewport);
//
// The bar is exactly as tall as the viewport: a track of "░" with a thumb of
// "█" whose length is the share of lines shown (at least one row) and whose
// position follows the scroll offset, touching the top at the first line and
// the bottom at the last. A viewport that shows all its text gets no bar.

#include <string>

#include "ui/viewport.h"

namespace otx::ui {

struct ScrollThumb {
  int start = 0;   // rows of track above the thumb
  int length = 0;  // rows of thumb
};

// The thumb for a bar `rows` high over `total` lines of which `visible` are
// shown from line `offset`. Length 0 when everything fits.
ScrollThumb scrollThumb(int rows, int visible, int total, int offset);

// The viewport's view with the bar joined on its right.
std::string addScrollBar(const Viewport& viewport);

}  // namespace otx::ui
