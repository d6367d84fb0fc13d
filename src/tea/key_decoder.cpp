#include "tea/key_decoder.h"

#include "tea/locale_charset.h"

#include <array>
#include <charconv>

namespace otx::tea {

namespace {

constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::string_view kReplacement = "\xef\xbf\xbd";
constexpr std::size_t kMaxCsi = 128;        // longer sequences are no keys: discarded
constexpr std::size_t kMaxString = 4096;    // OSC / DCS answers
constexpr std::size_t kMaxPaste = 32u << 20;  // a paste whose end never comes is cut here
constexpr std::size_t kMaxDiscard = 1u << 20;  // discarding a sequence ends here at the latest
constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kCancel = 0x18, kSubstitute = 0x1a;  // end any sequence

std::string controlName(unsigned char b) {
  switch (b) {
    case 0x00: return "ctrl+@";
    case 0x08: return "ctrl+h";
    case 0x09: return "tab";
    case 0x0a: return "ctrl+j";
    case 0x0d: return "enter";
    case 0x1b: return "esc";
    case 0x1c: return "ctrl+\\";
    case 0x1d: return "ctrl+]";
    case 0x1e: return "ctrl+^";
    case 0x1f: return "ctrl+_";
    case 0x7f: return "backspace";
    default: break;
  }
  std::string name = "ctrl+";
  name.push_back(static_cast<char>('a' + b - 1));
  return name;
}

bool isControl(unsigned char b) { return b < 0x20 || b == 0x7f; }

// Length of the UTF-8 character at the start of `s`: > 0 for a whole valid
// character, 0 when `s` ends inside a valid beginning, and -n when the first
// n bytes are invalid (they become one U+FFFD).
int utf8Length(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  int len = 0;
  unsigned char lo = 0x80, hi = 0xbf;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    len = 2;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    len = 3;
    if (b0 == 0xe0) lo = 0xa0;
    if (b0 == 0xed) hi = 0x9f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    len = 4;
    if (b0 == 0xf0) lo = 0x90;
    if (b0 == 0xf4) hi = 0x8f;
  } else {
    return -1;
  }
  for (int k = 1; k < len; ++k) {
    if (static_cast<std::size_t>(k) >= s.size()) return 0;
    const auto b = static_cast<unsigned char>(s[k]);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xbf;
    if (b < l || b > h) return -k;
  }
  return len;
}

// Valid UTF-8 with line ends as "\n".
std::string cleanPaste(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b == '\r') {
      out.push_back('\n');
      i += (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    const int n = utf8Length(s.substr(i));
    if (n > 0) {
      out.append(s.substr(i, static_cast<std::size_t>(n)));
      i += static_cast<std::size_t>(n);
    } else {
      out.append(kReplacement);
      i += n == 0 ? s.size() - i : static_cast<std::size_t>(-n);
    }
  }
  return out;
}

void emit(std::vector<KeyMsg>& out, std::string name) { out.push_back(KeyMsg{std::move(name), false}); }

std::string modifiers(int mod) {
  if (mod < 2) return {};
  const int bits = mod - 1;
  std::string p;
  if (bits & 2) p += "alt+";
  if (bits & 4) p += "ctrl+";
  if (bits & 1) p += "shift+";
  return p;
}

std::string_view tildeKey(int code) {
  switch (code) {
    case 1: case 7: return "home";
    case 2: return "insert";
    case 3: return "delete";
    case 4: case 8: return "end";
    case 5: return "pgup";
    case 6: return "pgdown";
    case 11: return "f1";
    case 12: return "f2";
    case 13: return "f3";
    case 14: return "f4";
    case 15: return "f5";
    case 17: return "f6";
    case 18: return "f7";
    case 19: return "f8";
    case 20: return "f9";
    case 21: return "f10";
    case 23: return "f11";
    case 24: return "f12";
    default: return {};
  }
}

std::string_view letterKey(char f) {
  switch (f) {
    case 'A': return "up";
    case 'B': return "down";
    case 'C': return "right";
    case 'D': return "left";
    case 'H': return "home";
    case 'F': return "end";
    case 'P': return "f1";
    case 'Q': return "f2";
    case 'R': return "f3";
    case 'S': return "f4";
    default: return {};
  }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<KeyMsg>& out) {
  if (held_.empty()) {
    run(bytes, false, out);
    return;
  }
  std::string joined = std::move(held_);
  held_.clear();
  joined.append(bytes);
  run(joined, false, out);
}

void KeyDecoder::expectLateAnswers(std::string_view arrived) {
  answersDue_ = true;
  std::vector<KeyMsg> ignored;  // the query's own bytes are no keys
  feed(arrived, ignored);
}

std::optional<std::chrono::milliseconds> KeyDecoder::flushAfter() const {
  if (inPaste_ || discard_ != Discard::kNone) return kIdleLimit;
  if (!held_.empty()) return kEscTimeout;
  return std::nullopt;
}

void KeyDecoder::flush(std::vector<KeyMsg>& out) {
  if (inPaste_) {
    paste_.append(held_);
    held_.clear();
    endPaste(out);
    return;
  }
  discard_ = Discard::kNone;
  discardEsc_ = false;
  discarded_ = 0;
  if (held_.empty()) return;
  std::string held = std::move(held_);
  held_.clear();
  run(held, true, out);
}

void KeyDecoder::endPaste(std::vector<KeyMsg>& out) {
  if (latin1_) {
    std::string converted;
    converted.reserve(paste_.size());
    for (unsigned char c : paste_) converted += latin1ToUtf8(c);
    paste_ = std::move(converted);
  }
  out.push_back(KeyMsg{cleanPaste(paste_), true});
  paste_.clear();
  paste_.shrink_to_fit();
  inPaste_ = false;
}

std::size_t KeyDecoder::skip(std::string_view s) {
  std::size_t i = 0;
  auto done = [&](std::size_t used) {
    discard_ = Discard::kNone;
    discardEsc_ = false;
    discarded_ = 0;
    return used;
  };
  for (; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    // Before the cancel bytes, as when ESC and this byte come in one read.
    if (discardEsc_) {
      if (b == '\\') return done(i + 1);
      return done(i);  // ESC + something else: the ESC started a new key
    }
    if (b == kCancel || b == kSubstitute) return done(i + 1);
    if (discard_ == Discard::kControl) {
      if (b >= 0x40 && b <= 0x7e) return done(i + 1);  // the final byte
      if (b < 0x20 || b > 0x3f) return done(i);        // not part of it: a key
      continue;
    }
    if (b == '\a') return done(i + 1);
    if (b == 0x1b) {
      if (i + 1 == s.size()) {
        discardEsc_ = true;
        return i + 1;
      }
      if (s[i + 1] == '\\') return done(i + 2);
      return done(i);
    }
    if (b == kCtrlC) return done(i);  // delivered as a key
  }
  discarded_ += i;
  if (discarded_ >= kMaxDiscard) return done(i);
  return i;
}

void KeyDecoder::run(std::string_view s, bool final, std::vector<KeyMsg>& out) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = 0;
    if (inPaste_) {
      n = feedPaste(s.substr(i), out);
      if (n == 0 && !inPaste_) continue;  // ended by the ctrl+c here, decoded next
    } else if (discard_ != Discard::kNone) {
      const bool escHeld = discardEsc_;
      n = skip(s.substr(i));
      if (n == 0 && discard_ == Discard::kNone) {  // ended before this byte
        if (escHeld) {
          // The ESC that ended the last read was no terminator: it starts a key.
          run("\x1b" + std::string(s.substr(i)), final, out);
          return;
        }
        continue;
      }
    } else {
      n = decodeOne(s.substr(i), final, out);
    }
    if (n == 0) {
      held_.assign(s.substr(i));
      return;
    }
    i += n;
  }
}

std::size_t KeyDecoder::feedPaste(std::string_view s, std::vector<KeyMsg>& out) {
  const auto end = s.find(kPasteEnd);
  // ctrl+c is never part of a paste: it ends one whose end marker was lost.
  const auto interrupt = s.substr(0, end).find(static_cast<char>(kCtrlC));
  if (interrupt != std::string_view::npos) {
    paste_.append(s.substr(0, interrupt));
    endPaste(out);
    return interrupt;  // the ctrl+c itself is decoded as a key next
  }
  if (end != std::string_view::npos) {
    paste_.append(s.substr(0, end));
    endPaste(out);
    return end + kPasteEnd.size();
  }
  // Keep a tail that may be the start of the end marker.
  std::size_t keep = 0;
  for (std::size_t m = std::min(s.size(), kPasteEnd.size() - 1); m > 0; --m) {
    if (s.substr(s.size() - m) == kPasteEnd.substr(0, m)) {
      keep = m;
      break;
    }
  }
  paste_.append(s.substr(0, s.size() - keep));
  if (paste_.size() >= kMaxPaste) endPaste(out);
  return s.size() - keep;
}

std::size_t KeyDecoder::decodeOne(std::string_view s, bool final, std::vector<KeyMsg>& out) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == 0x1b) {
    if (s.size() == 1) {
      if (!final) return 0;
      emit(out, "esc");
      return 1;
    }
    const char c = s[1];
    if (c == '[') return decodeCsi(s, final, out);
    if (c == 'O') {
      if (s.size() < 3) {
        if (!final) return 0;
        emit(out, "alt+O");
        return 2;
      }
      if (auto name = letterKey(s[2]); !name.empty()) {
        emit(out, std::string(name));
        return 3;
      }
      emit(out, "alt+O");
      return 2;
    }
    if (c == ']' || c == 'P' || c == '_' || c == '^') {
      // A string sequence (a terminal's answer), ended by BEL or ESC backslash.
      for (std::size_t j = 2; j < s.size() && j < kMaxString; ++j) {
        if (s[j] == '\a') return j + 1;
        if (s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\') return j + 2;
      }
      if (!final && s.size() < kMaxString) return 0;
      if (s.size() == 2 && !answersDue_) {  // only the introducer came: typed as alt+key
        emit(out, std::string("alt+") + c);
        return 2;
      }
      // Too long, or cut off by a slow link: the rest is no text either.
      discard_ = Discard::kString;
      return 2;
    }
    if (c == '\x1b') {
      emit(out, "esc");
      return 1;
    }
    const auto c1 = static_cast<unsigned char>(c);
    if (isControl(c1)) {
      emit(out, "alt+" + controlName(c1));
      return 2;
    }
    const int n = utf8Length(s.substr(1));
    if (n == 0) {
      if (!final) return 0;
      emit(out, "esc");
      return 1;
    }
    if (n < 0) {
      emit(out, "esc");
      return 1;
    }
    emit(out, "alt+" + std::string(s.substr(1, static_cast<std::size_t>(n))));
    return 1 + static_cast<std::size_t>(n);
  }
  if (isControl(b)) {
    emit(out, controlName(b));
    return 1;
  }
  if (b < 0x80 || latin1_) {
    emit(out, latin1ToUtf8(b));
    return 1;
  }
  const int n = utf8Length(s);
  if (n > 0) {
    emit(out, std::string(s.substr(0, static_cast<std::size_t>(n))));
    return static_cast<std::size_t>(n);
  }
  if (n == 0) {
    if (!final) return 0;
    emit(out, std::string(kReplacement));
    return s.size();
  }
  emit(out, std::string(kReplacement));
  return static_cast<std::size_t>(-n);
}

std::size_t KeyDecoder::decodeCsi(std::string_view s, bool final, std::vector<KeyMsg>& out) {
  std::size_t j = 2;
  while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3f) ++j;
  const std::string_view params = s.substr(2, j - 2);
  while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2f) ++j;
  if (j >= kMaxCsi) {
    // Longer than any key, whatever comes next: discarded up to its end, as
    // when it arrives in pieces.
    discard_ = Discard::kControl;
    return j;
  }
  if (j >= s.size()) {
    if (!final) return 0;
    if (j == 2 && !answersDue_) {  // only the introducer came: typed as alt+[
      emit(out, "alt+[");
      return 2;
    }
    // Too long, or cut off by a slow link: discard it up to its final byte.
    discard_ = Discard::kControl;
    return j;
  }
  const char f = s[j];
  if (f < 0x40 || f > 0x7e) {  // not a sequence after all
    emit(out, "alt+[");
    return 2;
  }
  const std::size_t used = j + 1;
  if (f == 'c' && params.starts_with('?')) answersDue_ = false;  // the last answer of a query
  if (!params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '<' || params[0] == '=')) {
    return used;  // answers and mouse reports: not keys
  }
  std::array<int, 2> num = {0, 0};
  std::size_t count = 0;
  for (std::size_t p = 0; p <= params.size() && count < num.size();) {
    auto semi = params.find(';', p);
    if (semi == std::string_view::npos) semi = params.size();
    auto field = params.substr(p, semi - p);
    field = field.substr(0, field.find(':'));
    int v = 0;
    std::from_chars(field.data(), field.data() + field.size(), v);
    num[count++] = v;
    p = semi + 1;
  }
  const int mod = count >= 2 ? num[1] : 0;
  if (f == '~') {
    if (num[0] == 200) {
      inPaste_ = true;
      paste_.clear();
      return used;
    }
    if (auto name = tildeKey(num[0]); !name.empty()) emit(out, modifiers(mod) + std::string(name));
    return used;
  }
  if (f == 'Z') {
    emit(out, "shift+tab");
    return used;
  }
  if (f == 'R' && count >= 2 && num[0] != 1) return used;  // a cursor position report
  if (auto name = letterKey(f); !name.empty()) {
    emit(out, modifiers(mod) + std::string(name));
  }
  return used;
}

}  // namespace otx::tea
