/*
 * Checks that both kinds of field ignore CTRL+F and CTRL+H while the right arrow and backspace
 * still edit.
 */
#include "wizard/toolkit/text_fields.h"

#include <gtest/gtest.h>

namespace otx::wizard {
namespace {

// Types "ab", moves left, then sends `key`; returns the value and cursor.
template <class Field>
std::pair<std::string, int> afterKey(Field field, const char* key) {
  (void)field.focus();
  for (const char* k : {"a", "b", "left"}) (void)field.update(tea::KeyMsg{k, false});
  (void)field.update(tea::KeyMsg{key, false});
  // An input reports its cursor as position() and an area as column(). The requires-expression
  // picks the one the field has.
  if constexpr (requires { field.position(); }) {
    return {field.value(), static_cast<int>(field.position())};
  } else {
    return {field.value(), static_cast<int>(field.column())};
  }
}

TEST(TextFields, ScreenKeysPassThroughUntouched) {
  struct Case {
    const char* key;
    std::string value;
    int cursor;
  };
  // After typing "ab" and moving left, the cursor is at 1. Right moves it to 2, and backspace
  // deletes "a", leaving "b" with the cursor at 0. Screen keys change nothing.
  const Case cases[] = {
      {"ctrl+f", "ab", 1}, {"ctrl+h", "ab", 1}, {"right", "ab", 2}, {"backspace", "b", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(afterKey(textInput(), c.key), std::pair(c.value, c.cursor)) << "input " << c.key;
    EXPECT_EQ(afterKey(textArea(), c.key), std::pair(c.value, c.cursor)) << "area " << c.key;
  }
}

}  // namespace
}  // namespace otx::wizard
