#include "wizard/screens/planning/version.h"

#include <algorithm>

#include "base/terminal_text.h"
#include "platform/env.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/screens/planning/planning_mode.h"
#include "wizard/screens/upgrade/upgrade_rules.h"

namespace otx::wizard {
namespace {

const char* const kEolNote =
    "Note: QX version 2021.7.9 enters the End of Life (EOL) phase February 28, 2025 and is no longer "
    "eligible for any fixes or security patches.";
const char* const kSameVersion = "The version you selected is the same as your current version. ";
const char* const kOlderVersion =
    "The version you selected is older than your current version, and an installation is never "
    "downgraded: choose a newer version. ";
const char* const kNewestAdvice =
    "To upgrade to the newest version in either the leading-edge or LTS release track, ensure that you are "
    "running the latest version of OTX. You can download the latest version of OTX from: ";

const char* versionKey(Mode mode) { return mode == Mode::kInstall ? kVersionKey : kUpgradeVersionKey; }

// A number that came back from a session record is a floating-point number;
// the sizing screens of a running wizard store integers.
bool restoredFromRecord(const Values& values, const char* key) {
  auto it = values.find(key);
  return it != values.end() && std::any_cast<double>(&it->second);
}

// Why `chosen` cannot be upgraded to from `installed`, as the command line's
// pre-check decides it: only a newer version is an upgrade. Versions that
// cannot be compared are refused only when they are the same text.
VersionScreen::Refusal refusalFor(const std::string& chosen, const std::string& installed) {
  using enum VersionScreen::Refusal;
  if (installed.empty()) return kNone;
  const auto order = compareVersions(chosen, installed);
  if (!order || *order > 0) return kNone;
  return *order == 0 ? kSame : kOlder;
}

}  // namespace

std::string otxDownloadPage() {
  auto page = platform::getEnv("OTX_DOWNLOAD_PAGE_URL");
  // A setting from outside, shown inside the program's own line.
  return page && !page->empty() ? oneLineForTerminal(*page) : "https://www.vennrick.example/downloads/otx";
}

VersionScreen::VersionScreen(Mode mode, std::vector<ProductVersion> versions)
    : mode_(mode),
      frame_({.title = planningTitle(mode, "Version"),
              .helpPage = mode == Mode::kInstall ? "version.md" : "versionUpgrade.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true}),
      versions_(versions.empty() ? builtInVersions() : std::move(versions)) {
  showVersions(0);
}

tea::Cmd VersionScreen::init() {
  return frame_.request(
      {kVersionKey, kUpgradeVersionKey, kCurrentVersionKey, kCompilerCountKey, kSuggestedCompilerCountKey});
}

// One row per version; the installed one is marked, so the rows are redrawn
// when the installed version becomes known.
void VersionScreen::showVersions(int selected) {
  std::vector<std::string> rows;
  for (const auto& v : versions_) {
    std::string row = v.name + " - " + v.releaseDate;
    if (!v.label.empty()) row += " (" + v.label + ")";
    if (!installed_.empty() && v.name == installed_) row += " (installed)";
    rows.push_back(std::move(row));
  }
  choices_ = ui::SelectionList(std::move(rows));
  choices_.select(selected);
}

tea::Next VersionScreen::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    int selected = choices_.selected();
    if (auto stored = readText(data->values, versionKey(mode_))) {
      auto it = std::find_if(versions_.begin(), versions_.end(),
                             [&](const ProductVersion& v) { return v.name == *stored; });
      if (it != versions_.end()) selected = static_cast<int>(it - versions_.begin());
    }
    if (auto installed = readText(data->values, kCurrentVersionKey)) installed_ = *installed;
    resumedSizing_ = resumedSizing_ || restoredFromRecord(data->values, kCompilerCountKey) ||
                     restoredFromRecord(data->values, kSuggestedCompilerCountKey);
    showVersions(selected);
    return tea::stay();
  }
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    const std::string& chosen = versions_[static_cast<std::size_t>(choices_.selected())].name;
    if (mode_ == Mode::kUpgrade) {
      refusal_ = refusalFor(chosen, installed_);
      refusedRow_ = choices_.selected();
      if (refusal_ != Refusal::kNone) return tea::stay();
    }
    return tea::stay(saveThen(dataToSave(), nextScreenCmd()));
  }
  if (frame_.matches(Control::kBack, msg)) return tea::stay(saveThen(dataToSave(), back()));
  if (frame_.matches(Control::kExit, msg)) return tea::stay(saveThen(dataToSave(), goToWarningScreenCmd()));
  return tea::stay();
}

// Back from a workflow that a resumed record started at this step returns to
// the session list; otherwise to the step before. The upgrade workflow's
// earlier steps are its discovery run, which is not walked backwards.
tea::Cmd VersionScreen::back() const {
  if (mode_ == Mode::kUpgrade || resumedSizing_) return returnToLoadSessionCmd();
  return prevScreenCmd();
}

Values VersionScreen::dataToSave() const {
  return frame_.save({{versionKey(mode_), versions_[static_cast<std::size_t>(choices_.selected())].name}});
}

std::string VersionScreen::view() const {
  std::string body = std::string("Which QX version do you want to ") +
                     (mode_ == Mode::kInstall ? "install" : "upgrade to") + "?\n\n" + choices_.view() + "\n" +
                     ui::theme().caution.render(kEolNote);
  // The reason stays while its version is highlighted: on another row it
  // would speak of the wrong version.
  if (refusal_ != Refusal::kNone && refusedRow_ == choices_.selected()) {
    const char* reason = refusal_ == Refusal::kSame ? kSameVersion : kOlderVersion;
    body += "\n" + errorStyle(reason + std::string(kNewestAdvice) + otxDownloadPage()) + "\n";
  }
  return frame_.view(body);
}

}  // namespace otx::wizard
