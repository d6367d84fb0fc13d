#pragma once
// The overlay after a successful install: where the console is, where the log
// and the parameters (with the console's temporary password) are, and ENTER
// on to the closing screen.

#include <string>

#include "tea/model.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

class InstallSuccess {
 public:
  InstallSuccess(std::string logFilePath, std::string paramsFilePath, std::string primaryHostname, int stepNumber,
                 int totalSteps);

  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  std::string logFilePath_;
  std::string paramsFilePath_;
  std::string primaryHostname_;
  ScreenFrame frame_;
};

}  // namespace otx::wizard
