#include "wizard/screens/upgrade/cant_upgrade.h"

#include <utility>

#include "base/terminal_text.h"
#include "wizard/messages.h"
#include "wizard/screens/upgrade/upgrade_rules.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

const char* const kTitle = "Upgrade - Current installation information - Details";

// What the primary server reported, and the download page from the
// environment, shown on one line with nothing a terminal would act on.
std::string shown(std::string_view value) { return oneLineForTerminal(value); }

// "older" is true only when none of the offered versions is the installed
// one; an equal version is not newer either, and is said so.
const char* comparedWord(const std::string& installed, const std::vector<ProductVersion>& offered) {
  for (const auto& v : offered) {
    if (compareVersions(v.name, installed) == std::strong_ordering::equal) return "are not newer than";
  }
  return "are older than";
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + shown(item);
  return out;
}

}  // namespace

CantUpgrade::CantUpgrade(runner::InfraSummary installed, std::vector<ProductVersion> offered,
                         std::string downloadPage)
    : frame_({.title = kTitle,
              .helpPage = "",
              .keys = createKeyLine({{Control::kExit}, {Control::kDetails, {"CTRL+D:", "details"}}}, "  ").withToggle(),
              .saveToggleAtOnce = true}),
      installed_(std::move(installed)),
      offered_(std::move(offered)),
      downloadPage_(std::move(downloadPage)) {
  frame_.setFigures(-1, -1);
}

tea::Cmd CantUpgrade::init() { return tea::sequence({tea::clearScreen(), frame_.request({kConfigKey})}); }

// No way back and no help page: the upgrade stops here.
tea::Next CantUpgrade::update(const tea::Msg& msg) {
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (detailsDisplayed_ && key) {
    detailsDisplayed_ = false;
    return tea::stay();
  }
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    if (auto config = readStringMap(data->values, kConfigKey)) {
      if (auto it = config->find(kConfigVersion); it != config->end()) otxVersion_ = it->second;
    }
    return tea::stay();
  }
  if (frame_.matches(Control::kDetails, msg)) detailsDisplayed_ = true;
  if (frame_.matches(Control::kExit, msg)) return tea::stay(goToWarningScreenCmd());
  return tea::stay();
}

std::string CantUpgrade::mainBody() const {
  std::string body = "❌ Unable to proceed with upgrade.\n\nThe Quarion versions available in OTX " + otxVersion_ +
                     " " + comparedWord(installed_.qxVersion, offered_) +
                     " your currently installed Quarion version.\n\nAvailable Quarion Versions in OTX " + otxVersion_ +
                     "\n";
  for (const auto& v : offered_) body += "- Version: " + v.name + "\n Release Date: " + v.releaseDate + "\n";
  body += "\nTo upgrade to the latest version of Quarion in either the leading-edge or the LTS release track, "
          "download and run the latest version of OTX from: " +
          shown(downloadPage_) + " \n\nTo view your current installation details, press CTRL+D.\n\n";
  return body;
}

std::string CantUpgrade::detailsBody() const {
  std::string body = "Quarion version: " + shown(installed_.qxVersion) + "\nConvert required: " +
                     (installed_.convertRequired ? "yes" : "no") + "\nPrimary host: " + shown(installed_.primaryHost) + "\n";
  const std::pair<const char*, std::string> optional[] = {
      {"Primary replica: ", shown(installed_.primaryReplica)},
      {"Compilers: ", joined(installed_.compilers)},
      {"Database host: ", shown(installed_.databaseHost)},
      {"Database replica: ", shown(installed_.databaseReplica)},
  };
  for (const auto& [label, value] : optional) {
    if (!value.empty()) body += label + value + "\n";
  }
  return body;
}

std::string CantUpgrade::view() const {
  // The details close on any key, so their footer says so instead of a key help.
  if (detailsDisplayed_) return printWithLayout(getTitle(kTitle, -1, -1), detailsBody(), "Press any key to return");
  return frame_.view(mainBody());
}

}  // namespace otx::wizard
