// The runner's output stream split into lines.
//
// The input describes a stream: its bytes as they are, except that 0xFF n b
// stands for (n % 160 + 1) * 512 copies of the byte b, so that lines beyond the
// length limit are cheap to reach. The first byte picks the sizes the reads
// return. Property: the lines delivered are exactly the stream split at "\n",
// each without one trailing "\r" and cut to the length limit, the last one
// delivered even without a line break.

#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "runner/exec_sarvik.h"

using otx::fuzz::check;
using otx::runner::kMaxLineBytes;

namespace {

std::string expand(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (static_cast<unsigned char>(in[i]) == 0xFF && i + 2 < in.size()) {
      out.append((static_cast<unsigned char>(in[i + 1]) % 160u + 1u) * 512u, in[i + 2]);
      i += 2;
    } else {
      out += in[i];
    }
  }
  return out;
}

std::vector<std::string> expectedLines(std::string_view stream) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < stream.size()) {
    const auto nl = stream.find('\n', start);
    std::string_view line = stream.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line.substr(0, kMaxLineBytes));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Read sizes: from a few bytes at a time to whole buffers.
  const std::size_t readSizes[] = {3, 61, 4096, 65536 * 4};
  const std::size_t readSize = readSizes[data[0] & 3];
  const std::string stream = expand(otx::fuzz::asText(data + 1, size - 1));

  std::size_t at = 0;
  const otx::runner::ReadFn read = [&](std::span<char> buf) -> otx::Result<std::size_t> {
    const std::size_t n = std::min({buf.size(), readSize, stream.size() - at});
    std::copy_n(stream.data() + at, n, buf.data());
    at += n;
    return n;
  };
  const auto newlines = static_cast<std::size_t>(std::count(stream.begin(), stream.end(), '\n'));
  // Room for every line, so that the reader never waits for a consumer.
  auto queue = otx::makeChannel<std::string>(newlines + 2);
  otx::runner::streamOutput(read, queue);
  queue->close();

  std::vector<std::string> got;
  while (auto line = queue->receive()) got.push_back(std::move(*line));
  check(at == stream.size(), "the whole stream is read");
  check(got == expectedLines(stream), "lines are the stream split at line breaks, cut to the limit");
  return 0;
}
