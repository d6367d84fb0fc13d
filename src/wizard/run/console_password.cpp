#include "wizard/run/console_password.h"

#include <string_view>
#include <utility>

#include "base/crypto.h"

namespace otx::wizard {
namespace {

constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

// Uniform choices below a bound, from random bytes drawn in blocks: a byte at
// or above the largest multiple of the bound is thrown away, so every value
// is equally likely.
class UniformPicker {
 public:
  explicit UniformPicker(const RandomSource& random) : random_(random) {}

  Result<std::size_t> below(std::size_t bound) {
    const std::size_t limit = 256 - 256 % bound;
    for (;;) {
      if (next_ == pool_.size()) {
        auto bytes = random_(64);
        if (!bytes) return fail(bytes.error());
        if (bytes->empty()) return fail(Error("the random source gave no bytes"));
        pool_ = std::move(*bytes);
        next_ = 0;
      }
      const auto byte = static_cast<unsigned char>(pool_[next_++]);
      if (byte < limit) return byte % bound;
    }
  }

 private:
  const RandomSource& random_;
  std::string pool_;
  std::size_t next_ = 0;
};

}  // namespace

RandomSource secureRandom() {
  return [](std::size_t count) { return crypto::randomBytes(count); };
}

Result<std::string> generateConsolePassword(const RandomSource& random) {
  UniformPicker pick(random);
  std::string password;
  auto add = [&](std::string_view from, std::size_t count) -> Status {
    for (std::size_t i = 0; i < count; ++i) {
      auto at = pick.below(from.size());
      if (!at) return fail(at.error());
      password += from[*at];
    }
    return {};
  };
  if (auto st = add(kDigits, kConsolePasswordDigits); !st) return fail(st.error());
  if (auto st = add(kConsolePasswordSymbolSet, kConsolePasswordSymbols); !st) return fail(st.error());
  if (auto st = add(kLetters, kConsolePasswordLength - kConsolePasswordDigits - kConsolePasswordSymbols); !st) {
    return fail(st.error());
  }
  // Fisher-Yates with the same unbiased choices puts the digits and symbols
  // anywhere.
  for (std::size_t i = password.size() - 1; i > 0; --i) {
    auto j = pick.below(i + 1);
    if (!j) return fail(j.error());
    std::swap(password[i], password[*j]);
  }
  return password;
}

}  // namespace otx::wizard
