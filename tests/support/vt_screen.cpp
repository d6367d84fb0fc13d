/*
 * Keeps a libvterm terminal as an in-memory screen. The constructor creates it in UTF-8 mode with
 * the alternate screen on, and registers screen callbacks with the VtScreen as user data (cursor,
 * modes, scrollback) and a fallback OSC handler with the Impl as user data (colour queries).
 * write() feeds bytes and flushes damage so the cell, row and text readers see the result at once.
 * takeReplies() hands back both libvterm's own answers and the colour answers built here.
 */
#include "support/vt_screen.h"

#include <vterm.h>

#include <fmt/format.h>

#include <utility>
#include <vector>

namespace otx::testing {

// Holds the libvterm objects, the pending colour answers, the colours to report, and a stack of
// lines pushed off the top on shrink.
struct VtScreen::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string replies;
  std::optional<CellRgb> background;
  std::optional<CellRgb> foreground;
  VtScreen* owner = nullptr;
  std::vector<std::vector<VTermScreenCell>> scrollback;
};

namespace {

// What libvterm stores in the right half of a wide character.
constexpr uint32_t kWideTail = 0xffffffffu;

// Encodes one code point in one to four bytes; for example 0xE9 becomes 0xC3 (0xC0 | 0xE9 >> 6)
// then 0xA9 (0x80 | 0xE9 & 0x3F).
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
  }
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// A friend of VtScreen so the callbacks can set its private cursor and mode fields; each returns 1
// to tell libvterm the event was handled.
struct Callbacks {
  static int moveCursor(VTermPos pos, VTermPos, int visible, void* user) {
    auto* self = static_cast<VtScreen*>(user);
    self->cursorRow_ = pos.row;
    self->cursorCol_ = pos.col;
    (void)visible;
    return 1;
  }
  static int setTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<VtScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = val->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = val->boolean != 0;
    return 1;
  }
  // Scrollback, so that a shrink pushes the top lines away and a grow pulls
  // them back as a reflowing terminal (tmux) does.
  static int pushLine(int cols, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<VtScreen*>(user);
    self->impl_->scrollback.emplace_back(cells, cells + cols);
    return 1;
  }
  // Hands back the most recently pushed line: a longer line is cut at cols, a shorter one padded
  // with blank single-width cells. With nothing stored it returns 0 so libvterm makes the line
  // itself.
  static int popLine(int cols, VTermScreenCell* cells, void* user) {
    auto* self = static_cast<VtScreen*>(user);
    auto& sb = self->impl_->scrollback;
    if (sb.empty()) return 0;
    const auto& line = sb.back();
    for (int c = 0; c < cols; ++c) {
      if (static_cast<std::size_t>(c) < line.size()) {
        cells[c] = line[static_cast<std::size_t>(c)];
      } else {
        cells[c] = VTermScreenCell{};
        cells[c].width = 1;
      }
    }
    sb.pop_back();
    return 1;
  }
  static int osc(const char* command, size_t len, void* user) {
    auto* impl = static_cast<VtScreen::Impl*>(user);
    const std::string_view cmd(command, len);
    auto answer = [&](std::string_view code, const std::optional<CellRgb>& c) {
      if (!c) return;
      // Each 8-bit channel is written twice to give the four-digit hex form, e.g. r = 0x1e gives
      // "1e1e"; the answer ends with ESC backslash. With no colour set nothing is answered.
      impl->replies += fmt::format("\x1b]{};rgb:{:02x}{:02x}/{:02x}{:02x}/{:02x}{:02x}\x1b\\", code, c->r,
                                   c->r, c->g, c->g, c->b, c->b);
    };
    // Only these exact query strings are answered; any other OSC is ignored.
    if (cmd == "11;?") answer("11", impl->background);
    if (cmd == "10;?") answer("10", impl->foreground);
    return 1;
  }
};

VtScreen::VtScreen(int cols, int rows) : impl_(std::make_unique<Impl>()), cols_(cols), rows_(rows) {
  impl_->owner = this;
  // libvterm takes rows before columns, the reverse of this class.
  impl_->vt = vterm_new(rows, cols);
  vterm_set_utf8(impl_->vt, 1);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  vterm_screen_enable_altscreen(impl_->screen, 1);
  // Static so that the tables stay valid for every screen's lifetime; the order of entries follows
  // libvterm's struct layout.
  static const VTermScreenCallbacks cbs = {
      nullptr, nullptr, &Callbacks::moveCursor, &Callbacks::setTermProp, nullptr, nullptr,
      &Callbacks::pushLine, &Callbacks::popLine};
  vterm_screen_set_callbacks(impl_->screen, &cbs, this);
  static const VTermParserCallbacks fallbacks = {nullptr, nullptr, nullptr, nullptr, &Callbacks::osc,
                                                 nullptr, nullptr};
  // The user data here is the Impl, which osc() casts back.
  vterm_screen_set_unrecognised_fallbacks(impl_->screen, &fallbacks, impl_.get());
  vterm_screen_reset(impl_->screen, 1);
}

VtScreen::~VtScreen() { vterm_free(impl_->vt); }

void VtScreen::write(std::string_view bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
  // Flushed after every write so that reads see the cells just drawn.
  vterm_screen_flush_damage(impl_->screen);
}

void VtScreen::resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(impl_->vt, rows, cols);
  vterm_screen_flush_damage(impl_->screen);
}

Cell VtScreen::cell(int r, int c) const {
  Cell out;
  VTermScreenCell vc{};
  // Outside the screen the default Cell comes back.
  if (!vterm_screen_get_cell(impl_->screen, VTermPos{r, c}, &vc)) return out;
  if (vc.chars[0] != kWideTail) {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i]; ++i) appendUtf8(out.text, vc.chars[i]);
    // A blank cell reads as a space; the right half of a wide character keeps empty text.
    if (out.text.empty()) out.text = " ";
  }
  // Taken before conversion, which replaces the colour with its RGB form.
  out.defaultFg = VTERM_COLOR_IS_DEFAULT_FG(&vc.fg);
  out.defaultBg = VTERM_COLOR_IS_DEFAULT_BG(&vc.bg);
  vterm_screen_convert_color_to_rgb(impl_->screen, &vc.fg);
  vterm_screen_convert_color_to_rgb(impl_->screen, &vc.bg);
  out.fg = CellRgb{vc.fg.rgb.red, vc.fg.rgb.green, vc.fg.rgb.blue};
  out.bg = CellRgb{vc.bg.rgb.red, vc.bg.rgb.green, vc.bg.rgb.blue};
  out.bold = vc.attrs.bold;
  out.underline = vc.attrs.underline != 0;
  out.reverse = vc.attrs.reverse;
  return out;
}

std::string VtScreen::row(int r) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) {
    VTermScreenCell vc{};
    if (!vterm_screen_get_cell(impl_->screen, VTermPos{r, c}, &vc)) break;
    if (vc.chars[0] == kWideTail) continue;  // the right half of a wide character
    if (vc.chars[0] == 0) {
      s.push_back(' ');
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && vc.chars[i]; ++i) appendUtf8(s, vc.chars[i]);
  }
  return trimRight(std::move(s));
}

std::string VtScreen::text() const {
  std::vector<std::string> rows;
  for (int r = 0; r < rows_; ++r) rows.push_back(row(r));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) out += '\n';
    out += rows[i];
  }
  return out;
}

std::string VtScreen::takeReplies() {
  char buf[4096];
  size_t n;
  while ((n = vterm_output_read(impl_->vt, buf, sizeof buf)) > 0) impl_->replies.append(buf, n);
  return std::exchange(impl_->replies, {});
}

// Applies to queries read after this call.
void VtScreen::setReportedColors(std::optional<CellRgb> background, std::optional<CellRgb> foreground) {
  impl_->background = background;
  impl_->foreground = foreground;
}

}  // namespace otx::testing
