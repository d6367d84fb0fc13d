/*
 * Names each outcome with the word reports print; a value outside the enum reads as "skipped".
 */
#include "preflight/check.h"

namespace otx::preflight {

std::string_view outcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kPass: return "pass";
    case Outcome::kWarn: return "warn";
    case Outcome::kFail: return "fail";
    case Outcome::kSkipped: return "skipped";
  }
  return "skipped";
}

}  // namespace otx::preflight
