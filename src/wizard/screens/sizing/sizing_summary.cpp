/*
 * Turns the stored sizing answers into a list of infrastructure nodes and shows it on the last
 * sizing screen. The screen asks for the disaster recovery flag, the node count and both compiler
 * counts. It rebuilds the summary text each time that data arrives. On ENTER, back or exit it
 * saves only the frame's own state and then moves.
 */
#include "wizard/screens/sizing/sizing_summary.h"

#include <cmath>

#include "wizard/messages.h"

namespace otx::wizard {
namespace {

// A compiler count as stored, or as a resumed session brings it back (a
// whole floating-point number); 0 for anything else.
long long compilerCount(const Values& values, const char* key) {
  auto n = readNumber(values, key);
  // Only whole numbers up to 1e9 in magnitude pass, so 2.0 gives 2 while 2.5 or 1e300 give 0. A
  // negative whole number such as -1 passes through and is dropped by the caller's n > 0 test.
  if (!n || *n != std::trunc(*n) || std::abs(*n) > 1e9) return 0;
  return static_cast<long long>(*n);
}

std::string plural(long long n) { return n > 1 ? "s" : ""; }

}  // namespace

std::string infrastructureSummary(const Values& values) {
  const long long nodes = readCount(values, kManagedNodeCountKey);
  std::string lines = "1 primary server\n";
  long long total = 1;
  // Both thresholds mark the same class: from 20000 nodes a database server is added, and with
  // disaster recovery a database replica too.
  if (nodes > 19999) {
    lines += "1 database server\n";
    ++total;
  }
  if (readBool(values, kDisasterRecoveryEnabledKey).value_or(false)) {
    lines += "1 primary server replica\n";
    ++total;
    if (nodes >= 20000) {
      lines += "1 database server replica\n";
      ++total;
    }
  }
  if (nodes >= 2000) {
    // Both counts are listed on separate lines and both are added; for example, 2 typed plus 35
    // suggested gives 1 + 2 + 35 = 38.
    for (const char* key : {kCompilerCountKey, kSuggestedCompilerCountKey}) {
      if (long long n = compilerCount(values, key); n > 0) {
        lines += std::to_string(n) + " compiler" + plural(n) + "\n";
        total += n;
      }
    }
  }
  // The total starts at 1, so the plural test only decides between "node" and "nodes".
  return lines + "Total = " + std::to_string(total) + " QX infrastructure node" + plural(total) + "\n\n";
}

SizingSummary::SizingSummary()
    : frame_({.title = "Install - Summary of infrastructure requirements",
              .helpPage = "P1Summary.md",
              .keys = createKeyMap({Control::kBack, Control::kExit}).withHidden({Control::kContinue}),
              .stepScreen = true,
              .saveToggleAtOnce = true}) {}

tea::Cmd SizingSummary::init() {
  return frame_.request(
      {kDisasterRecoveryEnabledKey, kManagedNodeCountKey, kCompilerCountKey, kSuggestedCompilerCountKey});
}

tea::Next SizingSummary::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    summary_ = infrastructureSummary(data->values);
    return tea::stay(tea::clearScreen());
  }
  // ENTER is not in the key help (the body says to press it) but moves on.
  tea::Cmd move = frame_.matches(Control::kContinue, msg) ? nextScreenCmd()
                  : frame_.matches(Control::kBack, msg)   ? prevScreenCmd()
                  : frame_.matches(Control::kExit, msg)   ? goToWarningScreenCmd()
                                                          : tea::Cmd{};
  // frame_.save({}) adds nothing of this screen, so each move saves only what the frame
  // contributes, such as the key help state, before the move command.
  if (move) return tea::stay(saveThen(frame_.save({}), std::move(move)));
  return tea::stay();
}

std::string SizingSummary::view() const {
  return frame_.view(
      "Based on the information you provided, the following QX infrastructure components match your "
      "installation requirements:\n\n" +
      summary_ +
      "All QX infrastructure components must be installed on the same major version of a supported Linux "
      "operating system.\n\nBefore starting the installation setup, ensure that nodes you plan to use for QX "
      "infrastructure components are provisioned and have fully qualified domain names.\n\n"
      "Press ENTER to begin installation setup.");
}

}  // namespace otx::wizard
