#pragma once
// Sets or unsets an environment variable for the length of a scope, then puts
// back what was there.

#include <optional>
#include <string>
#include <utility>

#include "platform/env.h"

namespace otx::testing {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value)
      : name_(std::move(name)), saved_(platform::getEnv(name_)) {
    value ? (void)platform::setEnv(name_, *value) : (void)platform::unsetEnv(name_);
  }
  ~ScopedEnv() { saved_ ? (void)platform::setEnv(name_, *saved_) : (void)platform::unsetEnv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace otx::testing
