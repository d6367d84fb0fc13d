#pragma once
// The task runner's version and the range this program works with:
// from 3.17.0 (included) up to 6.0.0 (excluded).

#include <chrono>
#include <string>
#include <string_view>

namespace otx::runner {

inline constexpr std::string_view kMinSarvikVersion = "3.17.0";
inline constexpr std::string_view kSarvikVersionLimit = "6.0.0";

// What `sarvik --version` prints on standard output, trimmed at both ends;
// empty when the runner cannot be run. A runner that has not answered within
// `timeout` is ended and counts as no answer, so a hung runner never hangs
// the program with it.
std::string getSarvikVersion(std::chrono::milliseconds timeout = std::chrono::seconds(10));

// True for a version inside the supported range. An empty text is false
// without a message; a text that is not a version logs the parse error; a
// version outside the range logs why it is not supported.
bool isSarvikVersionSupported(std::string_view version);

}  // namespace otx::runner
