#pragma once
// Style: how a block of text is drawn. A Style is a small value built by
// chaining setters, each returning a modified copy, so shared styles are never
// changed by accident:
//
//   const auto box = ui::Style().border(ui::roundedBorder()).paddingRight(2)
//                        .borderForeground(ui::Color::hex("#7D56F4"));
//   std::string view = box.width(40).render(text);
//
// render() lays out, in this order: tabs become blanks; the text is word
// wrapped to the content width when a width is set; lines are aligned to the
// block width; text attributes (colours, bold, ...) are applied per line;
// padding, minimum height, border and margin are added; finally maxWidth and
// maxHeight cut the result. The width counts the padding but not the border or
// the margin: a style with width(20), padding 1 on each side and a border draws
// a block 22 cells wide with 18 cells of text per line.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/border.h"
#include "ui/color.h"

namespace otx::ui {

// Where a block or line sits in the room it is given.
enum class Align { kLeft, kCenter, kRight };
// Position along an axis for joins and placement; Top/Left start, Bottom/Right end.
enum class Pos { kTop, kLeft = kTop, kCenter, kBottom, kRight = kBottom };

class Style {
 public:
  Style() = default;

  // --- text attributes ---
  [[nodiscard]] Style foreground(Color c) const;
  [[nodiscard]] Style background(Color c) const;
  [[nodiscard]] Style bold(bool on = true) const;
  [[nodiscard]] Style italic(bool on = true) const;
  [[nodiscard]] Style underline(bool on = true) const;
  [[nodiscard]] Style strikethrough(bool on = true) const;
  [[nodiscard]] Style faint(bool on = true) const;
  [[nodiscard]] Style reverse(bool on = true) const;

  // --- size and alignment ---
  // Block width in cells including padding (0 = as wide as the text).
  [[nodiscard]] Style width(int cells) const;
  // Minimum block height in lines including padding (0 = as tall as the text).
  [[nodiscard]] Style height(int lines) const;
  // Cuts the finished block (border and margin included); 0 = no limit.
  [[nodiscard]] Style maxWidth(int cells) const;
  [[nodiscard]] Style maxHeight(int lines) const;
  // Horizontal alignment of lines inside the block.
  [[nodiscard]] Style align(Align a) const;
  // Vertical position of the text when height() adds lines.
  [[nodiscard]] Style alignVertical(Pos p) const;
  // Blanks a tab expands to (default 4; 0 removes tabs; -1 keeps them).
  [[nodiscard]] Style tabWidth(int cells) const;
  // Inline: line breaks are removed and no layout is done, only attributes.
  [[nodiscard]] Style inlined(bool on = true) const;

  // --- padding (inside the border) and margin (outside) ---
  [[nodiscard]] Style padding(int all) const;
  [[nodiscard]] Style padding(int vertical, int horizontal) const;
  [[nodiscard]] Style padding(int top, int right, int bottom, int left) const;
  [[nodiscard]] Style paddingTop(int n) const;
  [[nodiscard]] Style paddingRight(int n) const;
  [[nodiscard]] Style paddingBottom(int n) const;
  [[nodiscard]] Style paddingLeft(int n) const;
  [[nodiscard]] Style margin(int all) const;
  [[nodiscard]] Style margin(int vertical, int horizontal) const;
  [[nodiscard]] Style margin(int top, int right, int bottom, int left) const;
  [[nodiscard]] Style marginTop(int n) const;
  [[nodiscard]] Style marginRight(int n) const;
  [[nodiscard]] Style marginBottom(int n) const;
  [[nodiscard]] Style marginLeft(int n) const;

  // --- border ---
  // Draws `b` on every side.
  [[nodiscard]] Style border(const Border& b) const;
  // Draws `b` on the chosen sides only.
  [[nodiscard]] Style border(const Border& b, bool top, bool right, bool bottom, bool left) const;
  [[nodiscard]] Style borderTop(bool on) const;
  [[nodiscard]] Style borderRight(bool on) const;
  [[nodiscard]] Style borderBottom(bool on) const;
  [[nodiscard]] Style borderLeft(bool on) const;
  [[nodiscard]] Style borderForeground(Color c) const;
  [[nodiscard]] Style borderBackground(Color c) const;

  // Takes every text attribute that this style leaves unset from `parent`
  // (layout is not inherited).
  [[nodiscard]] Style inherit(const Style& parent) const;

  // --- reading back ---
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  int getMaxWidth() const { return maxWidth_; }
  int getMaxHeight() const { return maxHeight_; }
  int paddingTopSize() const { return pad_[0]; }
  int paddingRightSize() const { return pad_[1]; }
  int paddingBottomSize() const { return pad_[2]; }
  int paddingLeftSize() const { return pad_[3]; }
  int marginLeftSize() const { return margin_[3]; }
  Color getForeground() const { return fg_; }
  Color getBackground() const { return bg_; }
  bool hasBorder() const;
  // Cells taken left plus right by padding, border and margin.
  int horizontalFrameSize() const;
  // Lines taken above plus below by padding, border and margin.
  int verticalFrameSize() const;
  int horizontalBorderSize() const;
  int verticalBorderSize() const;
  // True when no attribute is set (render() then leaves text unstyled).
  bool hasTextAttributes() const;

  // The escape sequence that switches the terminal to this style's text
  // attributes, "" when none is set or all are off in `env`.
  std::string sgr(const ColorEnv& env = colorEnv()) const;

  // Draws `text` in this style.
  std::string render(std::string_view text) const;
  std::string operator()(std::string_view text) const { return render(text); }

 private:
  enum Attr : std::uint16_t {
    kBold = 1 << 0,
    kItalic = 1 << 1,
    kUnderline = 1 << 2,
    kStrike = 1 << 3,
    kFaint = 1 << 4,
    kReverse = 1 << 5,
  };
  Style withAttr(Attr a, bool on) const;
  void styleLine(std::string& out, std::string_view line, const std::string& open) const;

  Color fg_, bg_, borderFg_, borderBg_;
  std::uint16_t attrSet_ = 0;  // which attributes were set
  std::uint16_t attrOn_ = 0;   // their values
  bool fgSet_ = false, bgSet_ = false;
  int width_ = 0, height_ = 0, maxWidth_ = 0, maxHeight_ = 0;
  Align align_ = Align::kLeft;
  Pos alignV_ = Pos::kTop;
  int tabWidth_ = 4;
  bool inline_ = false;
  int pad_[4] = {0, 0, 0, 0};     // top, right, bottom, left
  int margin_[4] = {0, 0, 0, 0};  // top, right, bottom, left
  Border border_{};
  bool borderSide_[4] = {false, false, false, false};  // top, right, bottom, left
};

// The SGR sequence that resets every attribute.
inline constexpr std::string_view kReset = "\x1b[0m";

}  // namespace otx::ui
