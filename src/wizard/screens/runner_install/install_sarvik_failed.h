#pragma once
// Takes the place of the runner installation progress screen when the
// download or the installation failed: the log of the attempt, where the log
// file is, and CTRL+R to start the workflow again (the answers are kept).

#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/viewport.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class InstallSarvikFailed {
 public:
  InstallSarvikFailed(std::vector<std::string> logLines, std::string logFilePath, Mode mode);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  void resize(int width, int height);

  ScreenFrame frame_;
  std::vector<std::string> logLines_;
  std::string logFilePath_;
  Mode mode_;
  ui::Viewport viewport_;
};

}  // namespace otx::wizard
