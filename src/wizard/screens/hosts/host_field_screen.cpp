/*
 * Defines a step screen that holds one host name in a single text field and persists it under a
 * configurable data-store key. On start it asks the store for the saved value and puts it in the
 * field. ENTER saves the value and moves on only when the text passes the fully-qualified-name
 * check. Back always saves. Exit saves or not according to the setup. Four factory functions
 * create the primary server, primary replica, database and database replica variants.
 */
#include "wizard/screens/hosts/host_field_screen.h"

#include <utility>

#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/text_fields.h"
#include "wizard/toolkit/validators.h"

namespace otx::wizard {

HostFieldScreen::HostFieldScreen(HostFieldSetup setup)
    : setup_(std::move(setup)),
      frame_({.title = setup_.title,
              .helpPage = setup_.helpPage,
              .keys = createKeyMap({Control::kContinue, Control::kBack, Control::kExit})
                          .withPassedOn({ui::TextInput::KeyMap{}.deleteWordBackward}),
              .stepScreen = true}),
      field_(textInput({.placeholder = setup_.placeholder})) {
  // The field has focus from the start, so the first keys typed go into it without a focus key.
  field_.focus();
}

// The saved value is not available at construction; it arrives later as a ReceiveDataMsg in answer
// to this request for the one key.
tea::Cmd HostFieldScreen::init() { return tea::batch({frame_.request({setup_.key}), field_.init()}); }

// ENTER moves on only with a valid name; going back or leaving keeps what was
// typed unchecked, so it comes back on the next visit.
tea::Next HostFieldScreen::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    // A missing or non-text value leaves the field as it was.
    if (auto host = readText(data->values, setup_.key)) field_.setValue(*host);
    return tea::stay();
  }
  if (frame_.matches(Control::kContinue, msg)) {
    // valid_ changes only here, so the error line appears after a rejected ENTER and stays until
    // an ENTER with a valid name.
    valid_ = isValidFqdn(field_.value());
    if (!valid_) return tea::stay();
    // The value is saved before the move, so the next screen and any later visit see it.
    return tea::stay(saveThen(dataToSave(), nextScreenCmd()));
  }
  if (frame_.matches(Control::kBack, msg)) {
    return tea::stay(saveThen(dataToSave(), prevScreenCmd()));
  }
  if (frame_.matches(Control::kExit, msg)) {
    // The primary server setup turns saveOnExit off, so CTRL+E on that screen leaves without
    // storing what was typed.
    if (!setup_.saveOnExit) return tea::stay(goToWarningScreenCmd());
    return tea::stay(saveThen(dataToSave(), goToWarningScreenCmd()));
  }
  // Every key the frame did not claim goes to the field, including typing and the passed-on word
  // delete.
  return tea::stay(field_.update(msg));
}

// Stores the field's text exactly as typed, with no trimming and no validation.
Values HostFieldScreen::dataToSave() const { return frame_.save({{setup_.key, field_.value()}}); }

std::string HostFieldScreen::view() const {
  // The setup's prompt ends in a newline, so the field is drawn on its own line under it.
  std::string body = setup_.prompt + field_.view() + "\n";
  if (!valid_) body += errorStyle("- Invalid hostname");
  if (setup_.trailingBlankLine) body += "\n";
  return frame_.view(body);
}

// The only setup here with saveOnExit false and an extra blank line after the field.
HostFieldScreen primaryServerScreen() {
  return HostFieldScreen({.title = "Install - Primary server",
                          .prompt = "Enter the hostname for your primary server:\n",
                          .key = kPrimaryHostKey,
                          .helpPage = "primary.md",
                          .placeholder = "primary.example.com",
                          .saveOnExit = false,
                          .trailingBlankLine = true});
}

// The remaining three setups keep the defaults: CTRL+E saves, and there is no trailing blank line.
HostFieldScreen primaryReplicaScreen() {
  return HostFieldScreen({.title = "Install - Primary server replica",
                          .prompt = "Enter the hostname for your primary server replica:\n",
                          .key = kReplicaHostKey,
                          .helpPage = "primaryReplica.md",
                          .placeholder = "primary-replica.example.com"});
}

HostFieldScreen databaseScreen() {
  return HostFieldScreen({.title = "Install - Database",
                          .prompt = "Enter the hostname for your database server:\n",
                          .key = kPrimaryPostgresqlHostKey,
                          .helpPage = "database.md",
                          .placeholder = "database.example.com"});
}

HostFieldScreen databaseReplicaScreen() {
  return HostFieldScreen({.title = "Install - Database",
                          .prompt = "Enter the hostname of your database server replica:\n",
                          .key = kReplicaPostgresqlHostKey,
                          .helpPage = "databaseReplica.md",
                          .placeholder = "database-replica.example.com"});
}

}  // namespace otx::wizard
