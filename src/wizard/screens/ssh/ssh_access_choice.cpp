#include "wizard/screens/ssh/ssh_access_choice.h"

#include "wizard/messages.h"
#include "wizard/screens/ssh/ssh_mode.h"

namespace otx::wizard {
namespace {

const char* const kKey = "sshCredentialsRequired";

}  // namespace

SshAccessChoice::SshAccessChoice(Mode mode)
    : mode_(mode),
      frame_({.title = sshTitle(mode) + " ",
              .helpPage = "",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit},
                                   HelpEntry::kHidden),
              .stepScreen = true}),
      choices_({"Yes, I can provide SSH credentials.", "No, authentication is not required."}) {}

tea::Cmd SshAccessChoice::init() { return frame_.request({kKey}); }

// The answer decides whether the next two steps are shown, so on ENTER it is
// saved before moving on.
tea::Next SshAccessChoice::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    if (auto required = readBool(data->values, kKey)) choices_.select(*required ? 0 : 1);
    return tea::stay();
  }
  if (choices_.update(msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    return tea::stay(saveThen(dataToSave(), nextScreenCmd()));
  }
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  return tea::stay();
}

Values SshAccessChoice::dataToSave() const { return frame_.save({{kKey, choices_.selected() == 0}}); }

std::string SshAccessChoice::view() const {
  return frame_.view("To " + modeName(mode_) + " QX, you must be an SSH user with superuser privileges.\n\n" +
                     "Is SSH authentication required for access to your remote servers?\n\n" + choices_.view());
}

}  // namespace otx::wizard
