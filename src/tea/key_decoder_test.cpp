#include "tea/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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
    if (out.empty()) {
      EXPECT_EQ(d.flushAfter(), KeyDecoder::kIdleLimit);  // a paste waits longer than an ESC
    }
  }
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].paste);
  EXPECT_EQ(out[0].key, body);
}

TEST(KeyDecoder, EndlessGarbageNeitherHangsNorGrowsWithoutBound) {
  // A CSI that never ends, arriving in small reads, is given up once it is
  // longer than any real one (without waiting for the timeout) and discarded
  // up to the first byte that cannot belong to it; that byte is a key again.
  {
    KeyDecoder d;
    std::vector<KeyMsg> out;
    d.feed("\x1b[", out);
    for (int i = 0; i < 50; ++i) d.feed(std::string(10, '1'), out);
    d.feed("\rx", out);
    EXPECT_EQ(names(out), (std::vector<std::string>{"enter", "x"}));
  }
  // A string sequence without its end: discarded until the reader flushes.
  KeyDecoder d;
  std::vector<KeyMsg> out;
  d.feed("\x1b]11;" + std::string(10000, 'z'), out);
  EXPECT_EQ(d.flushAfter(), KeyDecoder::kIdleLimit);
  d.flush(out);
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(d.pending());
  d.feed("q", out);
  EXPECT_EQ(names(out), std::vector<std::string>{"q"});
}

// Bytes as the reader receives them, read by read; kPause is a pause long
// enough for the reader to call flush(). `arrived` is what our own terminal
// query had read when it stopped waiting (the rest of its answers is due).
const std::string kPause = "<pause>";
struct Timed {
  std::string what;
  std::vector<std::string> reads;
  std::vector<std::string> keys;
  std::optional<std::string> arrived = std::nullopt;
};

std::vector<std::string> decodeTimed(const Timed& c) {
  KeyDecoder d;
  std::vector<KeyMsg> out;
  if (c.arrived) d.expectLateAnswers(*c.arrived);
  for (const auto& r : c.reads) {
    if (r == kPause) {
      d.flush(out);
    } else {
      d.feed(r, out);
    }
  }
  return names(out);
}

TEST(KeyDecoder, FragmentsOfSequencesNeverBecomeTypedText) {
  std::string longCsi = "\x1b[";
  for (int i = 0; i < 5000; ++i) longCsi += "1;";
  std::vector<std::string> longCsiReads;
  for (std::size_t at = 0; at < longCsi.size(); at += 100) longCsiReads.push_back(longCsi.substr(at, 100));
  longCsiReads.push_back("Cq");
  const std::string cutCsi = "\x1b[" + std::string(130, ';') + "\x1b[Aq";
  const std::vector<Timed> cases = {
      {"oversized CSI in one read", {longCsi + "Cq"}, {"q"}},
      {"oversized CSI cut short by a key", {cutCsi}, {"up", "q"}},
      {"oversized CSI cut short by a key, in two reads", {cutCsi.substr(0, 70), cutCsi.substr(70)}, {"up", "q"}},
      {"oversized CSI in small reads", longCsiReads, {"q"}},
      {"oversized OSC", {"\x1b]11;" + std::string(6000, 'z') + "\x07q"}, {"q"}},
      {"oversized DCS ended by ESC backslash in another read",
       {"\x1bP" + std::string(6000, 'z') + "\x1b", "\\q"}, {"q"}},
      {"colour answer split by a pause", {"\x1b]11;rgb:ff", kPause, "ff/ffff/ffff\x1b\\q"}, {"q"}},
      {"attributes answer split by a pause", {"\x1b[?62;", kPause, "22cq"}, {"q"}},
      {"answer cut after its introducer, query pending", {"\x1b[", kPause, "?62;22cq"}, {"q"}, ""},
      {"answer whose start the query read", {"00/0000/0000\x07\x1b[?62;22cq"}, {"q"}, "\x1b]11;rgb:00"},
      {"query answered in time: alt+[ types again", {"\x1b[", kPause}, {"alt+["}, "\x1b[?62;22c"},
      {"no query: ESC [ then a pause is alt+[", {"\x1b[", kPause, "x"}, {"alt+[", "x"}},
      {"cancel byte ends a discarded sequence", {"\x1b]11;" + std::string(6000, 'z') + "\x18q"}, {"q"}},
      {"ctrl+c ends a discarded sequence", {"\x1b]11;zzz", kPause, "zz\x03q"}, {"ctrl+c", "q"}},
      {"unterminated paste ends at a pause", {"\x1b[200~abc", kPause, "q"}, {"paste:abc", "q"}},
      {"ctrl+c ends an unterminated paste", {"\x1b[200~ab", "c\x03q"}, {"paste:abc", "ctrl+c", "q"}},
      {"a key whose ESC ends the read after a discarded answer", {"\x1b]11;zzz", kPause, "\x1b", "[Aq"},
       {"up", "q"}},
      {"an answer cut at an ESC, then a new answer discarded whole",
       {"\x1b]11;zzz", kPause, "zz\x1b", kPause, "\x1b]11;zz", kPause, kPause, "q"}, {"q"}},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeTimed(c), c.keys) << c.what;
}

// While an answer is discarded, an ESC that ends a read decodes with the next
// read as it would with both in one read, whatever byte follows it.
TEST(KeyDecoder, EscEndingAReadDuringADiscardDecodesAsInOneRead) {
  for (const std::string next : {"\\q", "[Aq", "\x18q", "\x1aq", "\x03q", "\x1b[Bq"}) {
    const Timed split{"split", {"\x1b]11;zzz", kPause, "\x1b", next}, {}};
    const Timed whole{"whole", {"\x1b]11;zzz", kPause, "\x1b" + next}, {}};
    EXPECT_EQ(decodeTimed(split), decodeTimed(whole)) << testing::PrintToString(next);
  }
}

// ctrl+c in a read of its own, after a paste whose end was lost, is delivered
// with that read, not held back until the reader's next flush.
TEST(KeyDecoder, CtrlCReadAloneEndsAnUnterminatedPasteAtOnce) {
  KeyDecoder d;
  std::vector<KeyMsg> out;
  d.feed("\x1b[200~abc", out);
  d.feed("\x03", out);
  EXPECT_EQ(names(out), (std::vector<std::string>{"paste:abc", "ctrl+c"}));
  EXPECT_FALSE(d.pending());
}

}  // namespace
}  // namespace otx::tea
