/*
 * Builds the review text before a run and shows it in a scrolling box. installSummary keeps or
 * drops each line from the stored sizing answers: compilers from 2000 managed nodes, database
 * servers from 20000, replicas only with disaster recovery and SSH lines only when required.
 * upgradeSummary shows every non-empty host. The Summary screen requests the values in init,
 * builds the text when a ReceiveDataMsg arrives, and in fit wraps, escapes and renders it into the
 * viewport. view fits a copy on every render so the box follows the terminal size.
 */
#include "wizard/screens/planning/summary.h"

#include <algorithm>
#include <cctype>

#include "base/terminal_text.h"
#include "ui/markdown.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/screens/planning/planning_mode.h"

namespace otx::wizard {
namespace {

const char* const kInstallClosing =
    "The installation process typically takes about 40 minutes. However, the time to\ncomplete an "
    "installation can vary depending on your environment.\n\nPress ENTER to run the installation.";
const char* const kUpgradeClosing =
    "The upgrade process typically takes about 40 minutes. However, the time to complete\nan upgrade can "
    "vary depending on your environment.\n\nPress ENTER to run the upgrade.";

// A value as the review shows it: on one line (a line break inside it is
// written "\n"), and harmless to the terminal.
std::string shown(std::string_view value) { return neutraliseForTerminal(singleLine(value)); }

std::string joined(const Strings& list) {
  std::string out;
  // Items are separated by ", " and each one is made safe; e.g. {"a","b"} gives "a, b", and an
  // empty list gives "".
  for (const auto& item : list) out += (out.empty() ? "" : ", ") + shown(item);
  return out;
}

// Appends "label value\n" for a text; `nonEmpty` also drops an empty text.
void addText(std::string& out, const Values& values, const char* key, const char* label, bool nonEmpty) {
  auto text = readText(values, key);
  // With `nonEmpty` false an empty text still prints the label with nothing after it, e.g.
  // "Primary server replica: \n".
  if (text && !(nonEmpty && text->empty())) out += label + shown(*text) + "\n";
}

void addAirGapped(std::string& out, const Values& values) {
  if (auto mode = readText(values, kDownloadModeKey)) {
    // Only the exact text "direct" reads as false; any other text, such as "sarvikhost", reads as
    // true. A missing value prints no line.
    out += std::string("Air-gapped installation: ") + (*mode == "direct" ? "false" : "true") + "\n";
  }
}

void addCompilers(std::string& out, const Strings& hosts) {
  // The label is plural only above one host; an empty list still prints "Compiler: " with nothing
  // after it.
  out += std::string("Compiler") + (hosts.size() > 1 ? "s" : "") + ": " + joined(hosts) + "\n";
}

// Every ASCII punctuation character escaped, so that a value (a Windows key
// path, a name with "_" or "*") shows as typed instead of as Markdown.
std::string escapeMarkdown(std::string_view text) {
  std::string out;
  for (char c : text) {
    // The range 0x21–0x7e minus letters and digits is the ASCII punctuation. Spaces and bytes
    // outside ASCII, such as UTF-8 sequences, pass through unescaped. Example: "C:\x" becomes
    // "C\:\\x".
    if (c >= 0x21 && c <= 0x7e && !std::isalnum(static_cast<unsigned char>(c))) out += '\\';
    out += c;
  }
  return out;
}

// Both sizes are read from the terminal on each call, so a resize changes the box at the next fit.
int boxWidth() { return terminalWidth() - 3; }
int boxHeight() { return terminalHeight() - 14; }

}  // namespace

std::string installSummary(const Values& values) {
  const long long nodes = readCount(values, kManagedNodeCountKey);
  // A missing or non-boolean flag counts as no disaster recovery, which drops both replica lines.
  const bool disasterRecovery = readBool(values, kDisasterRecoveryEnabledKey).value_or(false);
  std::string out;
  addText(out, values, kVersionKey, "Quarion version: ", false);
  addAirGapped(out, values);
  addText(out, values, kPrimaryHostKey, "Primary server: ", false);
  // An empty DNS list drops its line, unlike the compiler list below.
  if (auto names = readStrings(values, kDnsAltNamesKey); names && !names->empty()) {
    out += "DNS alt names: " + joined(*names) + "\n";
  }
  if (disasterRecovery) addText(out, values, kReplicaHostKey, "Primary server replica: ", false);
  if (readBool(values, kSshCredentialsRequiredKey).value_or(false)) {
    addText(out, values, kSshUserKey, "SSH username: ", true);
    addText(out, values, kSshKeyPathKey, "SSH key file path: ", true);
  }
  // The threshold is inclusive: 1999 nodes gives no compiler line and 2000 does. A count that is
  // not decimal text reads as 0 in the tests, so it gives neither compilers nor databases.
  if (auto hosts = readStrings(values, kCompilerHostsKey); hosts && nodes >= 2000) addCompilers(out, *hosts);
  // From 20000 nodes the database server lines appear, with the replica database only under
  // disaster recovery; an empty host drops its line.
  if (nodes >= 20000) {
    addText(out, values, kPrimaryPostgresqlHostKey, "Database server: ", true);
    if (disasterRecovery) addText(out, values, kReplicaPostgresqlHostKey, "Database server replica: ", true);
  }
  return out;
}

std::string upgradeSummary(const Values& values) {
  std::string out;
  addText(out, values, kCurrentVersionKey, "Quarion installed version: ", false);
  addText(out, values, kUpgradeVersionKey, "Upgrade to Quarion version: ", false);
  addAirGapped(out, values);
  addText(out, values, kPrimaryHostKey, "Primary server: ", false);
  // The upgrade review ignores the sizing, disaster recovery and SSH answers, so a host shows
  // whenever it is non-empty.
  addText(out, values, kReplicaHostKey, "Primary server replica: ", true);
  if (auto hosts = readStrings(values, kCompilerHostsKey); hosts && !hosts->empty()) addCompilers(out, *hosts);
  addText(out, values, kPrimaryPostgresqlHostKey, "Database server: ", true);
  addText(out, values, kReplicaPostgresqlHostKey, "Database server replica: ", true);
  return out;
}

// Continue is hidden from the key help but still bound, and saveToggleAtOnce stores the key-help
// toggle as soon as it is pressed. The box is first sized from the terminal at construction.
Summary::Summary(Mode mode, std::function<tea::Model()> preflight)
    : mode_(mode),
      preflight_(std::move(preflight)),
      frame_({.title = planningTitle(mode, std::string("Review and ") + modeWord(mode)),
              .helpPage = mode == Mode::kInstall ? "summary.md" : "summaryUpgrade.md",
              .keys = createKeyMap({Control::kScroll, Control::kBack, Control::kExit}).withHidden({Control::kContinue}),
              .stepScreen = true,
              .saveToggleAtOnce = true}),
      box_({.width = boxWidth(), .height = boxHeight(), .style = ui::theme().box}) {}

tea::Cmd Summary::init() {
  // Requests the keys of both the install and the upgrade review, plus the sizing and flag keys
  // that decide which lines show.
  return frame_.request({kVersionKey, kCurrentVersionKey, kUpgradeVersionKey, kDownloadModeKey, kPrimaryHostKey,
                         kReplicaHostKey, kDnsAltNamesKey, kSshUserKey, kSshKeyPathKey, kCompilerHostsKey,
                         kPrimaryPostgresqlHostKey, kReplicaPostgresqlHostKey, kManagedNodeCountKey,
                         kDisasterRecoveryEnabledKey, kSshCredentialsRequiredKey});
}

// The values come from the operator or from a record on disk: no control
// character or escape in them reaches the terminal, and no Markdown in them
// changes how they read. Lines are wrapped to fit inside the box rather than
// cut by it.
void Summary::fit(ui::Viewport& box) const {
  // Resizes first so the wrap width below comes from the current terminal.
  box.setSize(boxWidth(), boxHeight());
  ui::MarkdownOptions options;
  options.wordWrap = 0;
  options.preserveNewLines = true;
  options.documentMargin = 1;
  // Wrapping happens before escaping, so the width is measured on the visible text rather than on
  // the added backslashes. The renderer's own wrap is off, so these breaks are the only ones; one
  // column is kept in hand and the width never drops below 1.
  const int width = std::max(box.contentWidth() - 1, 1);
  auto rendered = ui::renderMarkdown(escapeMarkdown(ui::wrap(summary_, width)), options);
  // A render failure shows its message in the box instead of an empty review.
  box.setContent(rendered ? *rendered : rendered.error().message());
  frame_.fitBox(box, "", below());
}

std::string Summary::below() const {
  return std::string("\n\n") + (mode_ == Mode::kInstall ? kInstallClosing : kUpgradeClosing);
}

tea::Next Summary::update(const tea::Msg& msg) {
  // A resize is also passed to the frame, but the box must be refitted and the screen cleared
  // whatever the frame returns.
  if (std::any_cast<tea::WindowSizeMsg>(&msg)) {
    frame_.handle(msg);
    fit(box_);
    return tea::stay(tea::clearScreen());
  }
  // The frame takes its messages before the screen does, e.g. the key-help toggle.
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // The review text is rebuilt from every data message, and replaces the old text rather than
    // adding to it.
    summary_ = mode_ == Mode::kInstall ? installSummary(data->values) : upgradeSummary(data->values);
    fit(box_);
    return tea::stay(tea::clearScreen());
  }
  // ENTER is not in the key help (the text says to press it) but starts the run.
  if (frame_.matches(Control::kContinue, msg)) {
    // With a preflight builder, ENTER opens its screen over this one; without one it moves
    // straight on.
    return tea::stay(preflight_ ? gotoSubscreenCmd(preflight_()) : nextScreenCmd());
  }
  // Back is the only way off that saves, with no values of the screen's own, and the save comes
  // before the move.
  if (frame_.matches(Control::kBack, msg)) return tea::stay(saveThen(frame_.save({}), prevScreenCmd()));
  if (frame_.matches(Control::kExit, msg)) return tea::stay(goToWarningScreenCmd());
  // Any message left over goes to the box, which is how the scroll keys move the review.
  return tea::stay(box_.update(msg));
}

std::string Summary::view() const {
  // view is const, so a copy of the box is fitted each render; the scroll position comes from
  // box_.
  ui::Viewport box = box_;
  fit(box);
  return frame_.view(ui::addScrollBar(box) + below());
}

}  // namespace otx::wizard
