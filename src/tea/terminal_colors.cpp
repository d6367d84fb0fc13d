/*
 * Finds the terminal's background and foreground colours once per process: the first reader of
 * either colour sends OSC 11 and OSC 10 queries to a terminal on standard output and parses the
 * answers, unless setTerminalColors supplied them first. One process-wide Colors record, guarded
 * by its mutex, holds the colours and the raw answer, and its once_flag makes every later read
 * skip detection. Colour counts as off under a non-empty NO_COLOR or TERM=dumb, and then nothing
 * is asked.
 */
#include "tea/terminal_colors.h"

#include <charconv>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/terminal.h"
#include "platform/tty.h"

namespace otx::tea {

namespace {

// The longest the query waits; a terminal that never answers leaves both colours unknown, so
// hasDarkBackground then returns true.
constexpr auto kQueryTimeout = std::chrono::milliseconds(150);

// `known` is set by whichever comes first, detection or setTerminalColors; `answer` stays empty
// when no query was sent, and is an empty string when one went unanswered.
struct Colors {
  std::once_flag once;
  std::mutex mu;
  bool known = false;
  std::optional<Rgb> background;
  std::optional<Rgb> foreground;
  std::optional<std::string> answer;  // when a query was sent
};

Colors& colors() {
  static Colors c;
  return c;
}

// The colour in an OSC answer "ESC ] <code> ; <colour> (BEL | ESC \)".
std::optional<Rgb> findAnswer(const std::string& text, std::string_view code) {
  // For code "11" this finds the first "ESC ] 11 ;" and takes the colour up to BEL or ESC; an
  // answer cut off without either is read to the end of the text.
  const std::string head = "\x1b]" + std::string(code) + ";";
  const auto at = text.find(head);
  if (at == std::string::npos) return std::nullopt;
  const auto start = at + head.size();
  auto end = text.find_first_of("\a\x1b", start);
  if (end == std::string::npos) end = text.size();
  return parseColorAnswer(std::string_view(text).substr(start, end - start));
}

void detect() {
  auto& c = colors();
  {
    std::lock_guard lock(c.mu);
    // Returns early when setTerminalColors ran before the first read.
    if (c.known) return;
  }
  // Only a terminal on standard output is asked: a program whose output goes
  // elsewhere draws no colours there either way, nor does one that was told
  // not to use colour (a dumb terminal would print the query).
  const bool ask = platform::isTerminal(1) && colorEnabled();
  // The mutex is not held during the slow query, so setTerminalColors can run meanwhile; the check
  // below then keeps its values.
  const std::string answer =
      ask ? platform::queryTerminal("\x1b]11;?\a\x1b]10;?\a", kQueryTimeout) : std::string();
  std::lock_guard lock(c.mu);
  // Recorded even when the colours were set meanwhile, so colorQueryAnswer still shows that a
  // query went out.
  if (ask) c.answer = answer;
  if (c.known) return;  // set meanwhile by setTerminalColors
  c.background = findAnswer(answer, "11");
  c.foreground = findAnswer(answer, "10");
  c.known = true;
}

void ensureDetected() { std::call_once(colors().once, detect); }

// Scales one to four hex digits to 0..255 with rounding: "ff" gives (255*255+127)/255 = 255, "8"
// gives (8*255+7)/15 = 136, "8000" gives 128; partly parsed text such as "1g" is refused.
std::optional<int> hexChannel(std::string_view s) {
  if (s.empty() || s.size() > 4) return std::nullopt;
  unsigned value = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  const unsigned max = (1u << (4 * s.size())) - 1;
  return static_cast<int>((value * 255 + max / 2) / max);
}

}  // namespace

// Read once and cached, so later changes to the environment are ignored; an empty NO_COLOR counts
// as unset.
bool colorEnabled() {
  static const bool enabled = [] {
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor && *noColor) return false;
    const char* term = std::getenv("TERM");
    return !(term && std::string_view(term) == "dumb");
  }();
  return enabled;
}

// Accepts "rgb:R/G/B" and "rgba:R/G/B/A" with one to four hex digits per channel, and "#RRGGBB";
// for example "rgb:ffff/8000/0000" gives 255,128,0. Anything after the third channel, such as
// alpha, is ignored.
std::optional<Rgb> parseColorAnswer(std::string_view text) {
  if (text.starts_with("rgba:")) text.remove_prefix(5);
  else if (text.starts_with("rgb:")) text.remove_prefix(4);
  else if (text.starts_with("#") && text.size() == 7) {
    auto r = hexChannel(text.substr(1, 2)), g = hexChannel(text.substr(3, 2)),
         b = hexChannel(text.substr(5, 2));
    if (r && g && b) return Rgb{*r, *g, *b};
    return std::nullopt;
  } else {
    return std::nullopt;
  }
  int out[3];
  for (int i = 0; i < 3; ++i) {
    const auto slash = text.find('/');
    auto part = text.substr(0, slash);
    auto v = hexChannel(part);
    if (!v) return std::nullopt;
    out[i] = *v;
    if (i < 2) {
      // A missing separator before the second or third channel rejects the whole answer.
      if (slash == std::string_view::npos) return std::nullopt;
      text.remove_prefix(slash + 1);
    }
  }
  return Rgb{out[0], out[1], out[2]};
}

std::optional<std::string> colorQueryAnswer() {
  std::lock_guard lock(colors().mu);
  return colors().answer;
}

// Example: 250,250,240 gives about 249.3, light; 128,128,128 gives exactly 128.0, which is not
// dark.
bool isDark(Rgb c) {
  // Relative luminance with the sRGB weights, on 0..255.
  const double y = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
  return y < 128.0;
}

bool hasDarkBackground() {
  auto bg = backgroundColor();
  // An unknown background counts as dark.
  return bg ? isDark(*bg) : true;
}

std::optional<Rgb> backgroundColor() {
  ensureDetected();
  std::lock_guard lock(colors().mu);
  return colors().background;
}

std::optional<Rgb> foregroundColor() {
  ensureDetected();
  std::lock_guard lock(colors().mu);
  return colors().foreground;
}

void setTerminalColors(std::optional<Rgb> background, std::optional<Rgb> foreground) {
  auto& c = colors();
  {
    std::lock_guard lock(c.mu);
    c.background = background;
    c.foreground = foreground;
    c.known = true;
  }
  // Marks the once_flag as used, so no query is ever sent after colours are set by hand.
  std::call_once(c.once, [] {});
}

}  // namespace otx::tea
