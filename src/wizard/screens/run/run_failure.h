#pragma once
// The overlay after a failed run: the runner's last lines in a scrolling
// frame, where the log and the parameters of the run are, and CTRL+R to
// retry. The install and the upgrade runs differ only in their texts and in
// the mode the retry screen opens in.

#include <functional>
#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/viewport.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

struct FailureTexts {
  std::string title;      // "Install - Review and install"
  std::string headline;   // "❌ Your installation is incomplete.\n"
  std::string advice;     // "View the details ... press CTRL+R.\n\n"
  std::string paramsIntro;  // "The parameters used for this installation can be found here: \n"
  Mode retryMode = Mode::kInstall;
  int figures = -1;  // the title's figures: -1 shows the run interrupted, 0 shows none
  // What CTRL+R sends; empty: the retry screen in `retryMode`.
  std::function<tea::Cmd()> retry;
};

FailureTexts installFailureTexts();

class RunFailure {
 public:
  // How many of the run's last lines the screen keeps; the log file holds
  // every line.
  static constexpr std::size_t kShownLines = 2000;

  // `lines`: the runner's output as printed (the last kShownLines are kept).
  RunFailure(FailureTexts texts, const std::vector<std::string>& lines, std::string logFilePath,
             std::string paramsFilePath);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  void fitViewport(int width, int height);
  // The texts under the box of the runner's lines.
  std::string below() const;

  FailureTexts texts_;
  std::string logFilePath_;
  std::string paramsFilePath_;
  ScreenFrame frame_;
  ui::Viewport viewport_;
};

}  // namespace otx::wizard
