#pragma once
// Asking the controlling terminal something (its colours, for instance).
// Sizes, raw mode and terminal input are in tty.h (included here).

#include <chrono>
#include <string>
#include <string_view>

#include "platform/tty.h"

namespace otx::platform {

// Sends `request` to the controlling terminal, followed by a device-attributes
// request that every terminal answers, and returns what the terminal sent back
// up to and including that answer, or what arrived before `timeout`. Empty when
// the process has no controlling terminal. Must not run while another thread
// reads the same terminal.
std::string queryTerminal(std::string_view request, std::chrono::milliseconds timeout);

}  // namespace otx::platform
