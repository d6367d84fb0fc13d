#pragma once
// The end of a successful upgrade: where its log and parameters are, and,
// when the upgrade crossed the release that made Git host keys mandatory, a
// pointer to the warning that explains them.

#include <string>

#include "tea/model.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

struct UpgradeSuccessInfo {
  std::string logFilePath;
  std::string paramsFilePath;
  std::string primaryHostname;
  std::string currentVersion;  // before the upgrade
  std::string upgradeVersion;  // after it
};

class UpgradeSuccess {
 public:
  explicit UpgradeSuccess(UpgradeSuccessInfo info);

  tea::Cmd init() { return {}; }
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  UpgradeSuccessInfo info_;
  bool hint_;
  ScreenFrame frame_;
};

}  // namespace otx::wizard
