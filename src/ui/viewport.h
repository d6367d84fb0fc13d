#pragma once
// Viewport: a window of fixed size onto a text taller than it, scrolled by
// line and by page. The size includes the frame of its style (border and
// padding); the text shows in what is left. Lines wider than that are cut,
// shorter ones padded, so the view is always a full rectangle.
//
//   ui::Viewport vp(80, 20);
//   vp.setStyle(ui::theme().box);
//   vp.setContent(summary);
//   cmd = vp.update(msg);   // "up", "down", "pgup", "pgdown" scroll it
//   screen += vp.view();

#include <string>
#include <string_view>
#include <vector>

#include "tea/cmd.h"
#include "tea/msg.h"
#include "ui/key.h"
#include "ui/style.h"

namespace otx::ui {

class Viewport {
 public:
  struct KeyMap {
    Binding lineUp{{"up"}, {"↑", "up"}};
    Binding lineDown{{"down"}, {"↓", "down"}};
    Binding pageUp{{"pgup"}, {"pgup", "page up"}};
    Binding pageDown{{"pgdown"}, {"pgdn", "page down"}};
  };

  // What a viewport starts with; each has a setter below.
  struct Options {
    int width = 0;  // cells, frame included
    int height = 0;  // lines, frame included
    Style style{};   // the frame (see setStyle)
    bool keysEnabled = true;
  };

  Viewport() = default;
  explicit Viewport(Options options);
  Viewport(int width, int height);

  // Size in cells and lines, frame included; negative values count as 0.
  void setSize(int width, int height);
  void setWidth(int width);
  void setHeight(int height);
  int width() const { return width_; }
  int height() const { return height_; }

  // The frame drawn around the text. Its width/height settings are ignored:
  // the viewport's own size rules.
  void setStyle(Style style);
  const Style& style() const { return style_; }

  // Replaces the text; the offset is kept where the new text allows.
  void setContent(std::string_view content);

  // --- scrolling; every call keeps the offset within the text ---
  void lineUp(int n = 1);
  void lineDown(int n = 1);
  void pageUp();
  void pageDown();
  void gotoTop();
  void gotoBottom();
  void setYOffset(int offset);

  // Index of the first line shown.
  int yOffset() const { return yOffset_; }
  bool atTop() const { return yOffset_ <= 0; }
  bool atBottom() const { return yOffset_ >= maxYOffset(); }
  // Lines of text in all.
  int totalLineCount() const { return static_cast<int>(lines_.size()); }
  // Lines of text shown now (fewer than contentHeight() near the end).
  int visibleLineCount() const;
  // Lines of text the viewport has room for.
  int contentHeight() const;
  // Cells of text per line the viewport has room for.
  int contentWidth() const;
  // 0 at the top, 1 at the bottom (1 when everything fits).
  double scrollPercent() const;

  // Scrolls on the keys of `keys` (a paste never scrolls). No command.
  tea::Cmd update(const tea::Msg& msg);
  std::string view() const;

  KeyMap& keys() { return keys_; }
  const KeyMap& keys() const { return keys_; }
  // When false, update() ignores keys (the owner scrolls it).
  void setKeysEnabled(bool enabled) { keysEnabled_ = enabled; }

 private:
  int maxYOffset() const;
  void clamp();

  int width_ = 0;
  int height_ = 0;
  int yOffset_ = 0;
  Style style_;
  std::vector<std::string> lines_;
  KeyMap keys_;
  bool keysEnabled_ = true;
};

}  // namespace otx::ui
