// Terminal input bytes -> key messages.
//
// Properties: a key name is never empty and always valid UTF-8; a paste is
// valid UTF-8 without carriage returns; nothing waits after two flushes in a
// row; and the decoder is incremental: bytes fed in pieces decode exactly as
// the same bytes fed at once, with flushes at the same points.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

#include "fuzz_check.h"
#include "tea/key_decoder.h"

using otx::fuzz::check;
using otx::tea::KeyDecoder;
using otx::tea::KeyMsg;

namespace {

void checkKeys(const std::vector<KeyMsg>& keys) {
  for (const KeyMsg& k : keys) {
    check(otx::fuzz::isUtf8(k.key), "a key or paste is valid UTF-8");
    if (k.paste) {
      check(k.key.find('\r') == std::string::npos, "a paste's line ends are \\n");
    } else {
      check(!k.key.empty(), "a key has a name");
    }
  }
}

bool sameKeys(const std::vector<KeyMsg>& a, const std::vector<KeyMsg>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const KeyMsg& x, const KeyMsg& y) { return x.key == y.key && x.paste == y.paste; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const auto setup = in.ConsumeIntegral<std::uint8_t>();
  KeyDecoder whole;
  KeyDecoder pieces;
  whole.setLatin1Input(setup & 1);
  pieces.setLatin1Input(setup & 1);
  if (setup & 2) {
    // Our own terminal query was sent and part of its answers came back.
    const std::string arrived = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 16));
    whole.expectLateAnswers(arrived);
    pieces.expectLateAnswers(arrived);
  }

  std::vector<KeyMsg> a;
  std::vector<KeyMsg> b;
  while (in.remaining_bytes() > 0) {
    const std::string read = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(1, 512));
    whole.feed(read, a);
    std::size_t at = 0;
    while (at < read.size()) {
      const auto n = in.ConsumeIntegralInRange<std::size_t>(1, read.size() - at);
      pieces.feed(std::string_view(read).substr(at, n), b);
      at += n;
    }
    check(whole.flushAfter() == pieces.flushAfter(), "pieces leave the decoder waiting as the whole does");
    if (in.ConsumeBool()) {
      whole.flush(a);
      pieces.flush(b);
      // A sequence cut off at a flush may still be discarded up to its end,
      // but never beyond the next flush.
      if (in.ConsumeBool()) {
        whole.flush(a);
        pieces.flush(b);
        check(!whole.pending() && !pieces.pending(), "nothing waits after two flushes");
      }
    }
  }
  whole.flush(a);
  pieces.flush(b);
  checkKeys(a);
  check(sameKeys(a, b), "bytes fed in pieces decode as the same bytes fed at once");
  return 0;
}
