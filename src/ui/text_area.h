#pragma once
// A multi-line text field: prompt on every row, width and height, character
// limit, placeholder, a new-line binding a screen may change (ENTER alone, or
// none so ENTER reaches the screen), focus with a blinking cursor, and cursor
// movement across lines.
//
// Lines longer than the room beside the prompt are wrapped at the character
// that does not fit; the view shows `height` rows and scrolls to keep the
// cursor in sight. Line breaks count as one character towards the limit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tea/cmd.h"
#include "ui/cursor.h"
#include "ui/key.h"
#include "ui/style.h"
#include "ui/text_input_graphemes.h"

namespace otx::ui {

class TextArea {
 public:
  struct KeyMap {
    Binding characterForward{{"right", "ctrl+f"}, {"→", "right"}};
    Binding characterBackward{{"left", "ctrl+b"}, {"←", "left"}};
    Binding wordForward{{"alt+right", "alt+f"}, {"alt+→", "word right"}};
    Binding wordBackward{{"alt+left", "alt+b"}, {"alt+←", "word left"}};
    Binding deleteWordBackward{{"alt+backspace", "ctrl+w"}, {"ctrl+w", "delete word"}};
    Binding deleteWordForward{{"alt+delete", "alt+d"}, {"alt+d", "delete next word"}};
    Binding deleteAfterCursor{{"ctrl+k"}, {"ctrl+k", "delete to line end"}};
    Binding deleteBeforeCursor{{"ctrl+u"}, {"ctrl+u", "delete to line start"}};
    Binding deleteCharacterBackward{{"backspace", "ctrl+h"}, {"⌫", "delete"}};
    Binding deleteCharacterForward{{"delete", "ctrl+d"}, {"del", "delete next"}};
    Binding insertNewline{{"enter", "ctrl+m"}, {"enter", "new line"}};
    Binding lineNext{{"down", "ctrl+n"}, {"↓", "down"}};
    Binding linePrevious{{"up", "ctrl+p"}, {"↑", "up"}};
    Binding lineStart{{"home", "ctrl+a"}, {"home", "line start"}};
    Binding lineEnd{{"end", "ctrl+e"}, {"end", "line end"}};
    Binding inputBegin{{"alt+<", "ctrl+home"}, {"alt+<", "top"}};
    Binding inputEnd{{"alt+>", "ctrl+end"}, {"alt+>", "bottom"}};
  };

  // What an area starts with; each has a setter below.
  struct Options {
    std::string prompt = "┃ ";
    std::string placeholder{};
    int width = 40;  // the whole width, prompt included
    int height = 6;
    int charLimit = 400;  // 0: no limit
  };

  //   ui::TextArea area({.prompt = ">", .placeholder = "compiler1.example.com", .charLimit = 0});
  TextArea();
  explicit TextArea(Options options);

  tea::Cmd update(const tea::Msg& msg);
  std::string view() const;
  tea::Cmd init() { return cursor_.blinkCmd(); }

  tea::Cmd focus();
  void blur();
  bool focused() const { return cursor_.focused(); }

  // --- value and cursor ---
  // The lines joined with "\n".
  std::string value() const;
  // Sets the value (cut to the limit); the cursor goes to its end.
  void setValue(std::string_view text);
  // Inserts at the cursor as a paste would.
  void insertString(std::string_view text);
  void reset();
  // Characters including line breaks.
  std::size_t length() const;
  std::size_t lineCount() const { return lines_.size(); }
  // Cursor line and column (in characters), both from 0.
  std::size_t line() const { return row_; }
  std::size_t column() const { return col_; }
  void setCursor(std::size_t line, std::size_t column);

  // --- settings ---
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string p);
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  // Whole width including the prompt; at least the prompt plus one cell.
  int width() const { return width_; }
  void setWidth(int cells);
  int height() const { return height_; }
  void setHeight(int rows);
  int charLimit() const { return charLimit_; }
  // 0 means no limit. Cuts a longer value.
  void setCharLimit(int limit);

  KeyMap& keys() { return keys_; }
  const KeyMap& keys() const { return keys_; }

  void setPromptStyle(Style s) { promptStyle_ = std::move(s); }
  void setTextStyle(Style s) { textStyle_ = std::move(s); }
  void setPlaceholderStyle(Style s) { placeholderStyle_ = std::move(s); }
  void setCursorStyle(Style s) { cursor_.setStyle(std::move(s)); }
  Cursor& cursor() { return cursor_; }

 private:
  // One drawn row: characters [start, end) of a line. Every line has a blank
  // cell after its last character for the cursor, counted as index size().
  struct Row {
    std::size_t line, start, end;
  };
  std::vector<Row> rows(const std::vector<edit::Graphemes>& lines) const;
  std::size_t cursorRow(const std::vector<Row>& rows) const;
  int contentWidth() const;

  void handleKey(const tea::KeyMsg& key);
  // Characters the limit still allows (npos without a limit).
  std::size_t room() const;
  void insert(const edit::Graphemes& text);
  void newline();
  void deleteBackward();
  void deleteForward();
  void moveVertical(int direction);
  void scrollToCursor();

  std::vector<edit::Graphemes> lines_{edit::Graphemes{}};
  std::size_t row_ = 0;  // cursor line
  std::size_t col_ = 0;  // cursor column in that line
  std::optional<int> stickyCell_;  // cell kept while moving up and down
  std::size_t top_ = 0;            // first drawn row

  std::string prompt_;
  std::string placeholder_;
  int width_ = 0;
  int height_ = 0;
  int charLimit_ = 0;
  KeyMap keys_;
  Style promptStyle_, textStyle_, placeholderStyle_;
  Cursor cursor_;
};

}  // namespace otx::ui
