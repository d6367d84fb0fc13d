/*
 * A wizard step where the operator types the SSH user name into one text field. The constructor
 * builds the frame and focuses the field, init asks the frame for the stored name, and update puts
 * an arriving name into the field. ENTER checks the name and either keeps the problem for the view
 * or saves the name and moves on. Back and exit save whatever is typed, unchecked.
 */
#include "wizard/screens/ssh/ssh_user.h"

#include "wizard/messages.h"
#include "wizard/screens/ssh/ssh_mode.h"
#include "wizard/toolkit/text_fields.h"
#include "wizard/toolkit/validators.h"

namespace otx::wizard {

SshUser::SshUser(Mode mode)
    : frame_({.title = sshTitle(mode),
              .helpPage = "",
              .keys = createKeyMap({Control::kContinue, Control::kBack, Control::kExit}, HelpEntry::kHidden)
                          .withPassedOn({ui::TextInput::KeyMap{}.deleteWordBackward}),
              .stepScreen = true}),
      field_(textInput({.placeholder = "ssh_user"})) {
  // Focused at once, so keys from the first frame reach the field without a TAB.
  field_.focus();
}

tea::Cmd SshUser::init() { return tea::batch({frame_.request({kSshUserKey}), field_.init()}); }

// Only ENTER checks the name; going back or leaving keeps it as typed.
tea::Next SshUser::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // If no text is stored under the key, the field keeps what it holds.
    if (auto user = readText(data->values, kSshUserKey)) field_.setValue(*user);
    return tea::stay();
  }
  if (frame_.matches(Control::kContinue, msg)) {
    // Each ENTER recomputes the problem, so a valid name clears an earlier message.
    problem_ = usernameProblem(field_.value());
    // The field and its value stay as they are; view shows the problem until the next ENTER.
    if (problem_) return tea::stay();
    return tea::stay(saveThen(dataToSave(), nextScreenCmd()));
  }
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  // Anything the frame and the checks above did not take goes to the field as editing.
  return tea::stay(field_.update(msg));
}

Values SshUser::dataToSave() const { return frame_.save({{kSshUserKey, field_.value()}}); }

std::string SshUser::view() const {
  std::string body = "Enter your SSH username:\n" + field_.view() + "\n";
  if (problem_) body += errorStyle("- " + *problem_);
  return frame_.view(body);
}

}  // namespace otx::wizard
