// Windows consoles have no signals that end the process behind our back in
// the same way; the ordinary restore covers them, and a rescue does nothing.
#include "platform/tty_rescue.h"

namespace otx::platform {

TerminalRescue::TerminalRescue(int, const RawMode*) {}
TerminalRescue::~TerminalRescue() = default;
void TerminalRescue::arm(std::string_view) {}
void TerminalRescue::setFinishLine(bool) {}
void TerminalRescue::disarm() {}
void TerminalRescue::rescue() {}
void rescueTerminals() {}

}  // namespace otx::platform
