#pragma once
// A single-line text field: prompt, placeholder, width with horizontal
// scrolling, character limit, password echo, a validator that refuses a
// keystroke, focus and blur with a blinking cursor, and key bindings that a
// screen may change (for example move right on "right" alone, so "ctrl+f"
// reaches the screen instead).
//
// Typed characters and pastes are inserted at the cursor. A blurred field
// ignores keys. The value is counted and edited in grapheme clusters, so a
// character drawn as one cell group is one character to the operator.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "tea/cmd.h"
#include "ui/cursor.h"
#include "ui/key.h"
#include "ui/style.h"
#include "ui/text_input_graphemes.h"

namespace otx::ui {

enum class EchoMode {
  kNormal,    // the text as typed
  kPassword,  // one echo character ("*") per character typed
  kNone,      // nothing but the cursor
};

class TextInput {
 public:
  struct KeyMap {
    Binding characterForward{{"right", "ctrl+f"}, {"→", "right"}};
    Binding characterBackward{{"left", "ctrl+b"}, {"←", "left"}};
    Binding wordForward{{"alt+right", "alt+f"}, {"alt+→", "word right"}};
    Binding wordBackward{{"alt+left", "alt+b"}, {"alt+←", "word left"}};
    Binding deleteWordBackward{{"alt+backspace", "ctrl+w"}, {"ctrl+w", "delete word"}};
    Binding deleteWordForward{{"alt+delete", "alt+d"}, {"alt+d", "delete next word"}};
    Binding deleteAfterCursor{{"ctrl+k"}, {"ctrl+k", "delete to end"}};
    Binding deleteBeforeCursor{{"ctrl+u"}, {"ctrl+u", "delete to start"}};
    Binding deleteCharacterBackward{{"backspace", "ctrl+h"}, {"⌫", "delete"}};
    Binding deleteCharacterForward{{"delete", "ctrl+d"}, {"del", "delete next"}};
    Binding lineStart{{"home", "ctrl+a"}, {"home", "start"}};
    Binding lineEnd{{"end", "ctrl+e"}, {"end", "end"}};
  };

  // Accepts a value (an empty Status) or gives the reason it is refused.
  using Validator = std::function<Status(std::string_view)>;

  // A field starts with kDefaultCharLimit: a single line longer than any
  // path, so a stray multi-megabyte paste costs no more than a long line.
  static constexpr int kDefaultCharLimit = 4096;

  // What a field starts with; each has a setter below.
  struct Options {
    std::string prompt = "> ";
    std::string placeholder{};
    int width = 0;  // cells for the text, the prompt not counted; 0: no limit
    int charLimit = kDefaultCharLimit;  // 0: no limit
    EchoMode echoMode = EchoMode::kNormal;
    std::string echoCharacter = "*";
    Validator validator{};
  };

  //   ui::TextInput field({.placeholder = "primary.example.com", .charLimit = 253});
  TextInput();
  explicit TextInput(Options options);

  // Feeds keys, pastes and blink ticks. Keys do nothing while blurred.
  tea::Cmd update(const tea::Msg& msg);
  std::string view() const;
  // Starts the cursor blinking when the field has the focus.
  tea::Cmd init() { return cursor_.blinkCmd(); }

  // --- focus ---
  tea::Cmd focus();
  void blur();
  bool focused() const { return cursor_.focused(); }

  // --- value and cursor ---
  std::string value() const { return edit::join(value_); }
  // Sets the value (cut to the character limit) and moves the cursor to its
  // end. The validator's verdict is kept in err(); the value is set anyway.
  void setValue(std::string_view text);
  void reset();
  // Length in characters (grapheme clusters).
  std::size_t length() const { return value_.size(); }
  std::size_t position() const { return pos_; }
  void setCursor(std::size_t pos);
  void cursorStart() { setCursor(0); }
  void cursorEnd() { setCursor(value_.size()); }

  // Why the last edit was refused, or why the current value is not valid;
  // empty when the value passed the validator (or there is none).
  const std::optional<Error>& err() const { return err_; }

  // --- settings ---
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string p) { prompt_ = std::move(p); }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
  // Cells for the text (the prompt not counted); 0 means no limit.
  int width() const { return width_; }
  void setWidth(int cells);
  // Largest number of characters; 0 means no limit. Cuts a longer value.
  int charLimit() const { return charLimit_; }
  void setCharLimit(int limit);
  EchoMode echoMode() const { return echoMode_; }
  void setEchoMode(EchoMode m) { echoMode_ = m; }
  void setEchoCharacter(std::string ch) { echoChar_ = std::move(ch); }
  void setValidator(Validator v) { validate_ = std::move(v); }

  KeyMap& keys() { return keys_; }
  const KeyMap& keys() const { return keys_; }

  void setPromptStyle(Style s) { promptStyle_ = std::move(s); }
  void setTextStyle(Style s) { textStyle_ = std::move(s); }
  void setPlaceholderStyle(Style s) { placeholderStyle_ = std::move(s); }
  void setCursorStyle(Style s) { cursor_.setStyle(std::move(s)); }
  Cursor& cursor() { return cursor_; }
  const Cursor& cursor() const { return cursor_; }

 private:
  void handleKey(const tea::KeyMsg& key);
  // Characters the limit still allows (npos without a limit).
  std::size_t room() const;
  // Inserts clusters at the cursor if the limit leaves room and the validator accepts.
  void insert(edit::Graphemes text);
  void erase(std::size_t from, std::size_t to);
  void revalidate();
  std::string shown(std::size_t i) const;
  void scrollToCursor();
  std::string placeholderView() const;

  edit::Graphemes value_;
  std::size_t pos_ = 0;
  std::size_t offset_ = 0;  // first character shown when the width is limited
  std::optional<Error> err_;

  std::string prompt_ = "> ";
  std::string placeholder_;
  int width_ = 0;
  int charLimit_ = kDefaultCharLimit;
  EchoMode echoMode_ = EchoMode::kNormal;
  std::string echoChar_ = "*";
  Validator validate_;
  KeyMap keys_;
  Style promptStyle_, textStyle_;
  Style placeholderStyle_;
  Cursor cursor_;
};

}  // namespace otx::ui
