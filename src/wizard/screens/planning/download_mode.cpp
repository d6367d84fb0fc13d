#include "wizard/screens/planning/download_mode.h"

#include "wizard/messages.h"
#include "wizard/screens/planning/planning_mode.h"

namespace otx::wizard {
namespace {

const char* const kKey = "download_mode";
const char* const kAirGapped = "sarvikhost";
const char* const kDirect = "direct";

const char* const kInstallIntro =
    "You can proceed with a direct installation if the nodes on which you want to install QX infrastructure "
    "components are connected to the internet. Otherwise if your environment is air-gapped, QX is first "
    "downloaded to your local machine, and then uploaded to your primary server and any other QX "
    "infrastructure nodes in your installation";
const char* const kUpgradeIntro =
    "If your primary server and other QX infrastructure nodes in your installation are connected to the "
    "internet, you can proceed with a direct upgrade. Otherwise, if your installation is air-gapped, the new "
    "version of QX is first downloaded to your local machine, and then uploaded to your primary server and "
    "any other QX infrastructure nodes in your installation.";

}  // namespace

DownloadMode::DownloadMode(Mode mode)
    : mode_(mode),
      frame_({.title = planningTitle(mode, mode == Mode::kInstall ? "Installation method" : "Upgrade method"),
              .helpPage = mode == Mode::kInstall ? "direct_download.md" : "upgradeType.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true}),
      choices_({std::string("Yes, I require an air-gapped ") + modeWord(mode) + ".",
                std::string("No, I can proceed with a direct ") + modeWord(mode) + "."}) {}

tea::Cmd DownloadMode::init() { return frame_.request({kKey}); }

// Every way off the screen stores the highlighted answer, so the store holds
// a download mode once the screen has been left.
tea::Next DownloadMode::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    if (auto stored = readText(data->values, kKey)) choices_.select(*stored == kAirGapped ? 0 : 1);
    return tea::stay();
  }
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) return tea::stay(saveThen(dataToSave(), nextScreenCmd()));
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return tea::stay(std::move(*left));
  return tea::stay();
}

Values DownloadMode::dataToSave() const {
  return frame_.save({{kKey, std::string(choices_.selected() == 0 ? kAirGapped : kDirect)}});
}

std::string DownloadMode::view() const {
  return frame_.view(std::string(mode_ == Mode::kInstall ? kInstallIntro : kUpgradeIntro) + "?\n\n" +
                     "Do you require an air-gapped " + modeWord(mode_) + "?\n\n" + choices_.view());
}

}  // namespace otx::wizard
