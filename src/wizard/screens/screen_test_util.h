#pragma once
// What screen tests share: a fixture that fixes the terminal size the layout
// helpers draw for, text searches in a view, and the last values a screen saved.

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

// The text without its spaces and line breaks.
inline std::string unspaced(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n') out += c;
  }
  return out;
}

// Whether `view` shows `text` wherever the screen's wrapping broke its lines
// (between words, or inside a path as long as the folder it lies in).
inline bool showsWrapped(const std::string& view, const std::string& text) {
  return unspaced(view).find(unspaced(text)) != std::string::npos;
}

template <class M>
std::optional<Values> lastSave(const otx::testing::Headless<M>& h) {
  auto saves = h.template deliveredOf<SaveDataMsg>();
  if (saves.empty()) return std::nullopt;
  return saves.back().values;
}

}  // namespace otx::wizard::testing
