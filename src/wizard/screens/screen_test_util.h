#pragma once
// What screen tests share: a fixture that fixes the terminal size the layout
// helpers draw for, a text search in a view, and the last values a screen saved.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/headless.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard::testing {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { noteTerminalSize(100, 30); }
  void TearDown() override { noteTerminalSize(0, 0); }
};

inline bool shows(const std::string& view, const std::string& text) {
  return view.find(text) != std::string::npos;
}

template <class M>
std::optional<Values> lastSave(const otx::testing::Headless<M>& h) {
  auto saves = h.template deliveredOf<SaveDataMsg>();
  if (saves.empty()) return std::nullopt;
  return saves.back().values;
}

}  // namespace otx::wizard::testing
