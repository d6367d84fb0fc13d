/*
 * Shows the download-method question for an install or an upgrade as a two-row choice. Row 0 is
 * air-gapped and row 1 is direct, both under the download mode key. `storedRow` turns a stored
 * text into the row to highlight when the screen opens. `answer` turns the highlighted row back
 * into the text to store. The mode picks the title, the help page, the intro and the word used in
 * the rows and question.
 */
#include "wizard/screens/planning/download_mode.h"

#include "wizard/screens/planning/planning_mode.h"

namespace otx::wizard {
namespace {

// The stored text for row 0; the summary reads any text other than kDirect as air-gapped.
const char* const kAirGapped = "sarvikhost";
const char* const kDirect = "direct";

// The body appends "?" and the question straight after this text, so an intro without a final
// period ends in a question mark.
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

// Every way off the screen stores the highlighted answer, so the store holds
// a download mode once the screen has been left.
DownloadMode::DownloadMode(Mode mode)
    : ChoiceScreen({
          .frame = {.title = planningTitle(mode, mode == Mode::kInstall ? "Installation method" : "Upgrade method"),
                    .helpPage = mode == Mode::kInstall ? "direct_download.md" : "upgradeType.md",
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
                    .stepScreen = true},
          .rows = {std::string("Yes, I require an air-gapped ") + modeWord(mode) + ".",
                   std::string("No, I can proceed with a direct ") + modeWord(mode) + "."},
          .body = questionThenList(std::string(mode == Mode::kInstall ? kInstallIntro : kUpgradeIntro) + "?\n\n" +
                                   "Do you require an air-gapped " + modeWord(mode) + "?\n\n"),
          .storeKeys = {kDownloadModeKey},
          .storedRow = [](const Values& v) -> std::optional<int> {
            // Any stored text other than kAirGapped highlights row 1, so an unknown value such as
            // "ftp" shows as direct. A missing value or a value that is not text gives nullopt,
            // which leaves the initial highlight on row 0.
            if (auto stored = readText(v, kDownloadModeKey)) return *stored == kAirGapped ? 0 : 1;
            return std::nullopt;
          },
          .answer = [](int row) { return Values{{kDownloadModeKey, std::string(row == 0 ? kAirGapped : kDirect)}}; },
      }) {}

}  // namespace otx::wizard
