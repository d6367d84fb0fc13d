#pragma once
// The overlay after a successful install: where the console is, where the log
// and the parameters are, and ENTER on to the closing screen. The record keeps
// the console's temporary password sealed, so the screen also shows it on
// CTRL+D (and hides it again): it lives only in this screen's memory.

#include <string>

#include "tea/model.h"

namespace otx::wizard {

class InstallSuccess {
 public:
  InstallSuccess(std::string logFilePath, std::string paramsFilePath, std::string primaryHostname, int stepNumber,
                 int totalSteps, std::string consolePassword = {});

  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  std::string logFilePath_;
  std::string paramsFilePath_;
  std::string primaryHostname_;
  int stepNumber_;
  int totalSteps_;
  std::string consolePassword_;
  bool revealed_ = false;
};

}  // namespace otx::wizard
