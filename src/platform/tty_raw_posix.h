#pragma once
// What raw mode saved, shared by the raw mode and the terminal rescue.

#include <termios.h>

#include "platform/tty.h"

namespace otx::platform {

struct RawMode::Saved {
  int fd = -1;
  struct termios original {};
  bool active = false;
};

}  // namespace otx::platform
