#pragma once
// The temporary password of a new cluster's console.

#include <cstddef>
#include <functional>
#include <string>

#include "base/error.h"

namespace otx::wizard {

// Random bytes from a secure source; fails when the source does.
using RandomSource = std::function<Result<std::string>(std::size_t)>;

// The operating system's secure random source.
RandomSource secureRandom();

inline constexpr std::size_t kConsolePasswordLength = 32;
inline constexpr std::size_t kConsolePasswordDigits = 8;
inline constexpr std::size_t kConsolePasswordSymbols = 8;
inline constexpr std::string_view kConsolePasswordSymbolSet = "@#$%";

// 32 characters: exactly 8 decimal digits and 8 symbols of "@#$%", the other
// 16 letters of either case, each position and each character chosen
// uniformly from `random` (no modulo bias).
Result<std::string> generateConsolePassword(const RandomSource& random = secureRandom());

}  // namespace otx::wizard
