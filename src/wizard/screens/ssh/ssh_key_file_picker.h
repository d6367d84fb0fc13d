#pragma once
// Install workflow, after the SSH credentials screen when the operator chose
// to browse: the SSH private key file picked from the local folders. Picking
// a file saves it and moves on at once; CTRL+B goes back and remembers the
// folder, so browsing resumes there.

#include <string>

#include "tea/model.h"
#include "ui/file_picker.h"
#include "wizard/data_store.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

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
  void fit(int terminalWidth, int terminalHeight);

  ui::FilePicker picker_;
  std::string selectedPath_;
  Mode mode_;
  ScreenFrame frame_;
};

}  // namespace otx::wizard
