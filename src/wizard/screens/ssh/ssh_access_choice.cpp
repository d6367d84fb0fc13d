#include "wizard/screens/ssh/ssh_access_choice.h"

#include "wizard/screens/ssh/ssh_mode.h"

namespace otx::wizard {
// The answer decides whether the next two steps are shown, so on ENTER it is
// saved before moving on.
SshAccessChoice::SshAccessChoice(Mode mode)
    : ChoiceScreen({
          .frame = {.title = sshTitle(mode) + " ",
                    .helpPage = "",
                    .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit},
                                         HelpEntry::kHidden),
                    .stepScreen = true},
          .rows = {"Yes, I can provide SSH credentials.", "No, authentication is not required."},
          .body = questionThenList("To " + modeName(mode) +
                                   " QX, you must be an SSH user with superuser privileges.\n\n"
                                   "Is SSH authentication required for access to your remote servers?\n\n"),
          .storeKeys = {kSshCredentialsRequiredKey},
          .storedRow = storedYesNo(kSshCredentialsRequiredKey),
          .answer = yesNoAnswer(kSshCredentialsRequiredKey),
      }) {}

}  // namespace otx::wizard
