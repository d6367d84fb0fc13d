#include "tea/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace otx::tea {
namespace {

std::vector<std::string> names(const std::vector<KeyMsg>& keys) {
  std::vector<std::string> out;
  for (const auto& k : keys) out.push_back(k.paste ? "paste:" + k.key : k.key);
  return out;
}

// Decodes `bytes` in one read, then flushes as the reader does after the ESC timeout.
std::vector<std::string> decodeWhole(std::string_view bytes) {
  KeyDecoder d;
  std::vector<KeyMsg> out;
  d.feed(bytes, out);
  d.flush(out);
  return names(out);
}

struct Case {
  std::string bytes;
  std::vector<std::string> keys;
};

const std::vector<Case>& table() {
  static const std::vector<Case> cases = {
      {"\r", {"enter"}},
      {"\t", {"tab"}},
      {"\x1b[Z", {"shift+tab"}},
      {"\x7f", {"backspace"}},
      {"\x08", {"ctrl+h"}},
      {"\n", {"ctrl+j"}},
      {"\x1b[3~", {"delete"}},
      {"\x1b", {"esc"}},
      {"\x1b[A", {"up"}},
      {"\x1b[B", {"down"}},
      {"\x1b[C", {"right"}},
      {"\x1b[D", {"left"}},
      {"\x1bOA", {"up"}},  // application cursor mode
      {"\x1b[H", {"home"}},
      {"\x1b[F", {"end"}},
      {"\x1b[1~", {"home"}},
      {"\x1b[4~", {"end"}},
      {"\x1bOH", {"home"}},
      {"\x1b[5~", {"pgup"}},
      {"\x1b[6~", {"pgdown"}},
      {"\x1b[2~", {"insert"}},
      {"\x1bOP", {"f1"}},
      {"\x1b[24~", {"f12"}},
      {"\x01", {"ctrl+a"}},
      {"\x02", {"ctrl+b"}},
      {"\x05", {"ctrl+e"}},
      {"\x0b", {"ctrl+k"}},
      {"\x1a", {"ctrl+z"}},
      {std::string(1, '\0'), {"ctrl+@"}},
      {"\x1b[1;5A", {"ctrl+up"}},
      {"\x1b[1;2B", {"shift+down"}},
      {"\x1b[1;3C", {"alt+right"}},
      {"\x1b[3;5~", {"ctrl+delete"}},
      {"\x1b" "a", {"alt+a"}},
      {"\x1b" "\x7f", {"alt+backspace"}},
      {"\x1b\r", {"alt+enter"}},
      {"\x1b\x02", {"alt+ctrl+b"}},
      {"\x1b\xc3\xa9", {"alt+\xc3\xa9"}},
      {"ab ", {"a", "b", " "}},
      {"\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80", {"\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"}},
      {"\x1b[200~hello\r\nworld\x1b[201~", {"paste:hello\nworld"}},
      {"\x1b[200~\x1b[A\x1b[201~x", {"paste:\x1b[A", "x"}},
      // Terminal answers and unknown sequences are not keys.
      {"\x1b]11;rgb:0000/0000/0000\x07q", {"q"}},
      {"\x1b[?62;22cq", {"q"}},
      {"\x1b[Iq\x1b[O", {"q"}},
      {"\x1b[99zq", {"q"}},
      // Invalid UTF-8 becomes U+FFFD, one per maximal invalid part.
      {"\xff" "a", {"\xef\xbf\xbd", "a"}},
      {"\xe4\xb8" "a", {"\xef\xbf\xbd", "a"}},
      {"\xed\xa0\x80", {"\xef\xbf\xbd", "\xef\xbf\xbd", "\xef\xbf\xbd"}},  // surrogate
      {"\xc0\xaf", {"\xef\xbf\xbd", "\xef\xbf\xbd"}},                      // overlong
      // Two ESCs: the first stands alone.
      {"\x1b\x1b[A", {"esc", "up"}},
      // A CSI broken by a control byte: what came is typed text.
      {"\x1b[1\r", {"alt+[", "1", "enter"}},
  };
  return cases;
}

TEST(KeyDecoder, DecodesEveryKeyOfTheTable) {
  for (const auto& c : table()) {
    EXPECT_EQ(decodeWhole(c.bytes), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

// ctrl+letter: one byte each. ctrl+i and ctrl+m are the same bytes as tab and
// enter, so terminals cannot tell them apart; ctrl+h stays reachable as 0x08.
TEST(KeyDecoder, CtrlLetters) {
  for (char c = 'a'; c <= 'z'; ++c) {
    std::string expected = std::string("ctrl+") + c;
    if (c == 'i') expected = "tab";
    if (c == 'm') expected = "enter";
    EXPECT_EQ(decodeWhole(std::string(1, static_cast<char>(c - 'a' + 1))),
              std::vector<std::string>{expected});
    EXPECT_EQ(decodeWhole(std::string("\x1b") + static_cast<char>(c - 'a' + 1)),
              std::vector<std::string>{"alt+" + expected});
  }
}

// Every case split at every byte boundary (two reads, no timeout between)
// decodes as the whole, and so does the whole table fed one byte at a time.
TEST(KeyDecoder, SplitReadsDecodeLikeWholeOnes) {
  for (const auto& c : table()) {
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder d;
      std::vector<KeyMsg> out;
      d.feed(std::string_view(c.bytes).substr(0, cut), out);
      d.feed(std::string_view(c.bytes).substr(cut), out);
      d.flush(out);
      EXPECT_EQ(names(out), c.keys) << "bytes: " << testing::PrintToString(c.bytes) << " cut " << cut;
    }
  }
  std::string all;
  std::vector<std::string> expected;
  for (const auto& c : table()) {
    if (c.bytes == "\x1b" || c.bytes.starts_with("\x1b\x1b")) continue;  // needs the timeout
    all += c.bytes;
    expected.insert(expected.end(), c.keys.begin(), c.keys.end());
  }
  KeyDecoder d;
  std::vector<KeyMsg> out;
  for (char ch : all) d.feed(std::string_view(&ch, 1), out);
  d.flush(out);
  EXPECT_EQ(names(out), expected);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeoutThenIsEsc) {
  KeyDecoder d;
  std::vector<KeyMsg> out;
  d.feed("\x1b", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.pending());
  d.flush(out);
  EXPECT_EQ(names(out), std::vector<std::string>{"esc"});
  EXPECT_FALSE(d.pending());
  // After the timeout, "[A" arriving later is typed text, not "up".
  d.feed("[A", out);
  EXPECT_EQ(names(out), (std::vector<std::string>{"esc", "[", "A"}));
}

TEST(KeyDecoder, LargePasteInChunksIsOneMessage) {
  std::string body;
  for (int i = 0; body.size() < (1u << 20); ++i) body += "line " + std::to_string(i) + " \xc3\xa9\n";
  const std::string bytes = "\x1b[200~" + body + "\x1b[201~";
  KeyDecoder d;
  std::vector<KeyMsg> out;
  for (std::size_t at = 0; at < bytes.size(); at += 4093) {  // cuts fall inside the markers too
    d.feed(std::string_view(bytes).substr(at, 4093), out);
    EXPECT_FALSE(d.pending());  // a paste in progress never times out
  }
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].paste);
  EXPECT_EQ(out[0].key, body);
}

TEST(KeyDecoder, EndlessGarbageNeitherHangsNorGrowsWithoutBound) {
  // A CSI that never ends, arriving in small reads, is given up once it is
  // longer than any real one (without waiting for the timeout); the bytes
  // after it still arrive as keys.
  {
    KeyDecoder d;
    std::vector<KeyMsg> out;
    d.feed("\x1b[", out);
    for (int i = 0; i < 50; ++i) d.feed(std::string(10, '1'), out);
    d.feed("\rx", out);
    auto keys = names(out);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "alt+[");
    EXPECT_EQ(keys.back(), "x");
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "1"), 500);
  }

  KeyDecoder d;
  std::vector<KeyMsg> out;
  d.feed("\x1b]11;" + std::string(10000, 'z'), out);
  d.flush(out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.front().key, "alt+]");
  EXPECT_FALSE(d.pending());
}

}  // namespace
}  // namespace otx::tea
