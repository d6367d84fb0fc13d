/*
 * Text helpers and a command runner for headless tests. stripAnsi drops terminal escape sequences
 * so a view compares as plain text. splitCharacters cuts UTF-8 into code points, the way typed
 * input arrives. collectMessages runs a command to the end and flattens batches and sequences into
 * the messages they yield.
 */
#include "support/headless.h"

namespace otx::testing {

std::string stripAnsi(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\x1b') {
      out.push_back(c);
      ++i;
      continue;
    }
    // An ESC as the very last byte is dropped and the loop ends.
    if (i + 1 >= text.size()) break;
    const char kind = text[i + 1];
    if (kind == '[') {
      // CSI: parameters and intermediates, then one final byte in 0x40..0x7e.
      std::size_t j = i + 2;
      while (j < text.size() && !(text[j] >= 0x40 && text[j] <= 0x7e)) ++j;
      // When no final byte turns up, j reaches text.size(), so i lands past the end and the loop
      // stops.
      i = j + 1;
    } else if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {
      // String sequences end with BEL or ESC backslash.
      std::size_t j = i + 2;
      while (j < text.size()) {
        if (text[j] == '\a') {
          ++j;
          break;
        }
        if (text[j] == '\x1b' && j + 1 < text.size() && text[j + 1] == '\\') {
          j += 2;
          break;
        }
        ++j;
      }
      i = j;
    } else {
      // Any other escape counts as two bytes, so "\x1bM" is removed and the byte after it stays.
      i += 2;
    }
  }
  return out;
}

std::vector<std::string> splitCharacters(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    // The lead byte sets the length. For example, 0xe2 takes 3 bytes. ASCII bytes and stray
    // continuation bytes stand alone.
    if (lead >= 0xf0) {
      len = 4;
    } else if (lead >= 0xe0) {
      len = 3;
    } else if (lead >= 0xc0) {
      len = 2;
    }
    // A sequence cut short at the end of the text keeps only the bytes that are left.
    len = std::min(len, text.size() - i);
    out.emplace_back(text.substr(i, len));
    i += len;
  }
  return out;
}

namespace {

void collect(const tea::Cmd& cmd, std::vector<tea::Msg>& out) {
  if (!cmd) return;
  tea::Msg msg;
  if (auto* t = tea::asTick(cmd)) {
    // A tick fires at once and gets the time its delay would end. A tick with no function yields
    // an empty message, which is then dropped.
    msg = t->fn ? t->fn(std::chrono::steady_clock::now() + t->delay) : tea::Msg{};
  } else {
    msg = cmd();
  }
  if (!msg.has_value()) return;
  // Batches and sequences are expanded depth-first, so the messages come out in command order.
  if (auto* b = std::any_cast<tea::BatchMsg>(&msg)) {
    for (auto& c : b->cmds) collect(c, out);
    return;
  }
  if (auto* s = std::any_cast<tea::SequenceMsg>(&msg)) {
    for (auto& c : s->cmds) collect(c, out);
    return;
  }
  out.push_back(std::move(msg));
}

}  // namespace

std::vector<tea::Msg> collectMessages(const tea::Cmd& cmd) {
  std::vector<tea::Msg> out;
  collect(cmd, out);
  return out;
}

}  // namespace otx::testing
