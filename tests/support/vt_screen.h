#pragma once
// A terminal screen in memory (libvterm): feed it what a program writes and
// read back the text, colours, cursor and modes a person would see. Colour
// queries are answered with the colours it was given, so a program can be
// shown a dark or a light terminal.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace otx::testing {

struct CellRgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const CellRgb&) const = default;
};

struct Cell {
  std::string text;  // UTF-8; empty for the right half of a wide character
  CellRgb fg, bg;
  bool defaultFg = true;
  bool defaultBg = true;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

class VtScreen {
 public:
  VtScreen(int cols, int rows);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void write(std::string_view bytes);
  void resize(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // One row's text, trailing blanks removed.
  std::string row(int r) const;
  // Every row joined with "\n", trailing blanks and trailing empty rows removed.
  std::string text() const;
  Cell cell(int r, int c) const;

  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool altScreen() const { return altScreen_; }
  // Bytes the terminal sends back (answers to queries); taken once.
  std::string takeReplies();

  // Colours reported to "ESC ] 10/11 ; ?" queries; none = no answer.
  void setReportedColors(std::optional<CellRgb> background, std::optional<CellRgb> foreground);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int cols_, rows_;
  int cursorRow_ = 0, cursorCol_ = 0;
  bool cursorVisible_ = true;
  bool altScreen_ = false;
  friend struct Callbacks;
};

}  // namespace otx::testing
