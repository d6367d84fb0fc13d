#pragma once
// End of the sizing stage: the infrastructure nodes the answers call for,
// before the operator starts naming hosts.

#include <string>

#include "tea/model.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

// The node list ("1 primary server\n" ... "Total = N QX infrastructure
// nodes\n\n") for the sizing answers in `values`.
std::string infrastructureSummary(const Values& values);

class SizingSummary {
 public:
  SizingSummary();

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
  std::string summary_;
};

}  // namespace otx::wizard
