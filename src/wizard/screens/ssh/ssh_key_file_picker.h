#pragma once
// Install workflow, after the SSH credentials screen when the operator chose
// to browse: the SSH private key file picked from the local folders. Picking
// a file saves it and moves on at once; CTRL+B goes back (CTRL+E to the exit
// warning) and remembers the folder, so browsing resumes there. The folder
// being browsed is shown above the list. What cannot be a private key (a
// public key, a list of known hosts or authorised keys, anything but a
// regular file) is refused with the reason, and browsing goes on.

#include <optional>
#include <string>

#include "tea/model.h"
#include "ui/file_picker.h"
#include "wizard/data_store.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// Why the file at `path` cannot be a private key; nullopt when it can be one.
std::optional<std::string> keyFileRefusal(const std::string& path);

class SshKeyFilePicker {
 public:
  // Browsing starts in `startFolder` until a visit stores another one.
  SshKeyFilePicker(Mode mode, std::string startFolder);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

  // The operator's home folder, else the working directory.
  static std::string defaultStartFolder();

 private:
  tea::Cmd receive(const Values& values);
  Values picked() const;
  // What leaving keeps: a key picked in this visit, else the folder only.
  Values kept() const;
  void fit(int terminalWidth, int terminalHeight);

  ui::FilePicker picker_;
  std::string selectedPath_;
  std::string refusal_;  // why the last pick cannot be a key; empty when none
  Mode mode_;
  ScreenFrame frame_;
};

}  // namespace otx::wizard
