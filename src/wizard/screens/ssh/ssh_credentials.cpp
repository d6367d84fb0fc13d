/*
 * Collects how the task runner authenticates over SSH. The operator highlights a method in a list
 * and types into the one text field that method uses. init asks the store for the saved user,
 * method, password and key path, and update puts back whichever of them arrive. Keys go first to
 * the method list and then to the frame's continue, back and exit controls. Whatever the screen
 * does not use is passed to the highlighted method's field. On continue, accept checks only the
 * selected method's input, and it saves and moves on only when that input passes.
 */
#include "wizard/screens/ssh/ssh_credentials.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "wizard/messages.h"
#include "wizard/screens/ssh/ssh_mode.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/text_fields.h"

namespace otx::wizard {
namespace {

// The upgrade workflow has no key file picker, so it offers no browsing.
std::vector<std::string> methodsOf(Mode mode) {
  // Password stays first in both lists; update falls back to row 0 when a stored method is not
  // offered.
  if (mode == Mode::kUpgrade) return {kUsePassword, kEnterKeyPath};
  return {kUsePassword, kBrowseKeyFile, kEnterKeyPath};
}

}  // namespace

bool isUsableKeyFile(const std::string& path) {
  if (path.empty()) return false;
  // The error-code overloads keep a missing or unreachable path from throwing, and any error
  // counts as unusable.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
  return std::ifstream(path).is_open();
}

SshCredentials::SshCredentials(Mode mode)
    : frame_({.title = sshTitle(mode),
              .helpPage = mode == Mode::kInstall ? "sshCredentials.md" : "sshCredentialsUpgrade.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kExit, Control::kBack}),
              .stepScreen = true}),
      methods_(methodsOf(mode)),
      password_(textInput({.prompt = "  Password: ", .echoMode = ui::EchoMode::kPassword, .echoCharacter = "*"})),
      keyPath_(textInput()) {
  // The password row is highlighted at first, so its field takes focus before any message arrives.
  password_.focus();
  // Sized from the current terminal before the first resize message. For example, width 100 gives
  // a 60-cell password field and a 96-cell path field, and width 30 gives 8 and 26.
  fitFields(terminalWidth());
}

// Long entries scroll inside their fields instead of wrapping the screen: the
// password field shares its row with the method and its label.
void SshCredentials::fitFields(int width) {
  password_.setWidth(std::max(8, width - 40));
  keyPath_.setWidth(std::max(8, width - 4));
}

tea::Cmd SshCredentials::init() {
  return tea::batch(
      {frame_.request({kSshUserKey, kSshKeyPathKey, kSshPasswordKey, kSshCredTypeKey}), password_.init()});
}

tea::Next SshCredentials::update(const tea::Msg& msg) {
  // The resize is not returned, so the frame still sees the message.
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) fitFields(size->width);
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // Only keys present in the reply overwrite a field, so a partial reply leaves the rest as
    // typed.
    if (auto user = readText(data->values, kSshUserKey)) user_ = *user;
    if (auto password = readText(data->values, kSshPasswordKey)) password_.setValue(*password);
    if (auto path = readText(data->values, kSshKeyPathKey)) keyPath_.setValue(*path);
    // A method this screen does not offer leaves the highlight on the first.
    if (auto type = readText(data->values, kSshCredTypeKey); type && !methods_.selectOption(*type)) methods_.select(0);
  }
  // Both run on every message that reaches this line. This lets a list move refocus the right
  // field in the same update.
  auto cmd = handleKey(msg);
  return tea::stay(tea::batch({std::move(cmd), passToFields(msg)}));
}

tea::Cmd SshCredentials::handleKey(const tea::Msg& msg) {
  // A consumed navigation key yields no command, but passToFields still runs and moves focus to
  // the field of the new row.
  if (methods_.update(msg)) return {};
  if (frame_.matches(Control::kContinue, msg)) return accept();
  // Back and exit both save the current answers, even ones that would fail validation, through the
  // frame's leave.
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  return {};
}

// The choice is saved before moving on: it decides whether the key file
// picker follows.
tea::Cmd SshCredentials::accept() {
  // Only the selected method's flag is recomputed, and browsing always passes because the picker
  // checks the file later. The flags persist until the next ENTER, so an error message stays while
  // the input is edited.
  if (passwordSelected()) {
    passwordValid_ = !password_.value().empty();
  } else if (pathSelected()) {
    keyPathValid_ = isUsableKeyFile(keyPath_.value());
  } else {
    keyPathValid_ = true;
  }
  // For example, an empty password with the password row selected returns no command, so nothing
  // is saved and the error shows.
  if (!passwordValid_ && passwordSelected()) return {};
  if (!keyPathValid_ && pathSelected()) return {};
  return saveThen(dataToSave(), nextScreenCmd());
}

// Only the field of the highlighted method is focused and gets what the
// screen did not use; the screen's own keys stay with the screen.
tea::Cmd SshCredentials::passToFields(const tea::Msg& msg) {
  // Data replies and the screen's own controls are kept from the fields, so ENTER or arrows never
  // edit text.
  const bool own = std::any_cast<ReceiveDataMsg>(&msg) ||
                   [&] {
                     for (auto c : {Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}) {
                       if (frame_.matches(c, msg)) return true;
                     }
                     return false;
                   }();
  std::vector<tea::Cmd> cmds;
  // With browsing highlighted both fields blur, and no cursor is drawn.
  for (auto [field, chosen] : {std::pair{&password_, passwordSelected()}, std::pair{&keyPath_, pathSelected()}}) {
    if (!chosen) {
      field->blur();
      continue;
    }
    if (!field->focused()) cmds.push_back(field->focus());
    // A field that just gained focus still receives the same message when it is not one of the
    // screen's own.
    if (!own) cmds.push_back(field->update(msg));
  }
  return tea::batch(std::move(cmds));
}

Values SshCredentials::dataToSave() const {
  const bool password = passwordSelected();
  // The credential of the other method is stored empty, so switching methods drops what was typed
  // for the old one.
  return frame_.save({{kSshCredTypeKey, methods_.selectedOption()},
                      {kSshPasswordKey, password ? password_.value() : std::string()},
                      {kSshKeyPathKey, password ? std::string() : keyPath_.value()}});
}

std::string SshCredentials::view() const {
  std::string body;
  if (!user_.empty()) body += "SSH username: " + user_ + "\n\n";
  // More than two methods means browsing is offered, so the text mentions it only then.
  body += methods_.options().size() > 2
              ? "For authentication, use an SSH password or key. If using a key, you can browse your directories to "
                "select the file or enter the file path manually.\n\nSelect an option:\n"
              : "For authentication, use an SSH password or key. If using a key, enter the path of its file.\n\n"
                "Select an option:\n";
  // The password field continues its method's row.
  for (int i = 0; i < static_cast<int>(methods_.options().size()); ++i) {
    body += methods_.rowView(i);
    if (i == methods_.selected() && passwordSelected()) body += password_.view();
    body += "\n";
  }
  // Typing clears this message even though passwordValid_ stays false until the next ENTER.
  if (passwordSelected() && !passwordValid_ && password_.value().empty()) {
    body += errorStyle("- No password entered");
  }
  if (pathSelected()) {
    body += keyPath_.view() + "\n";
    if (!keyPathValid_) body += errorStyle("- Invalid file path entered.");
  }
  return frame_.view(body);
}

}  // namespace otx::wizard
