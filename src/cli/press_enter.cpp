/*
 * Ends the inline wait on ENTER or CTRL+C and records which one it was. Any other message,
 * including any other key, keeps waiting.
 */
#include "cli/press_enter.h"

namespace otx::cli {

tea::Next PressEnterModel::update(const tea::Msg& msg) {
  const auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (key == nullptr) return tea::stay();
  if (keys_.proceed.matches(*key)) return tea::stay(tea::quit());
  if (keys_.interrupt.matches(*key)) {
    interrupted_ = true;
    return tea::stay(tea::quit());
  }
  return tea::stay();
}

}  // namespace otx::cli
