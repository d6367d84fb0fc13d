#pragma once
// Shown on top of the upgrade workflow when the installation already runs a
// version at or above every version this program offers. The operator can
// read what was discovered, and leave.

#include <string>
#include <vector>

#include "runner/infra_summary.h"
#include "tea/model.h"
#include "wizard/screen_frame.h"
#include "wizard/screens/upgrade/upgrade_rules.h"

namespace otx::wizard {

class CantUpgrade {
 public:
  CantUpgrade(runner::InfraSummary installed, std::vector<ProductVersion> offered, std::string downloadPage);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  std::string mainBody() const;
  std::string detailsBody() const;

  ScreenFrame frame_;
  runner::InfraSummary installed_;
  std::vector<ProductVersion> offered_;
  std::string downloadPage_;
  std::string otxVersion_;
  bool detailsDisplayed_ = false;
};

}  // namespace otx::wizard
