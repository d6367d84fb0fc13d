#pragma once
// How the task runner authenticates over SSH: a password, a key file picked
// by browsing, or a key file path typed by hand. The password shows as one
// "*" per character and appears in no view.

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "ui/text_input.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

inline constexpr const char* kUsePassword = "Use an SSH password.";
inline constexpr const char* kBrowseKeyFile = "Browse directories for the SSH key file.";
inline constexpr const char* kEnterKeyPath = "Enter the SSH key file path.";

// True when `path` names a regular file (after links) that can be opened for
// reading, relative paths taken from the working directory.
bool isUsableKeyFile(const std::string& path);

class SshCredentials {
 public:
  explicit SshCredentials(Mode mode);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;
  tea::Cmd handleKey(const tea::Msg& msg);
  tea::Cmd accept();
  tea::Cmd passToFields(const tea::Msg& msg);
  void fitFields(int width);
  bool passwordSelected() const { return methods_.selectedOption() == kUsePassword; }
  bool pathSelected() const { return methods_.selectedOption() == kEnterKeyPath; }

  ScreenFrame frame_;
  ui::SelectionList methods_;
  ui::TextInput password_;
  ui::TextInput keyPath_;
  std::string user_;
  bool passwordValid_ = true;
  bool keyPathValid_ = true;
};

}  // namespace otx::wizard
