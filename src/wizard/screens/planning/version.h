#pragma once
// The product version to install, or to upgrade to. An upgrade only goes to
// a newer version than the one installed: the screen itself refuses the
// installed version and older ones, with the reason, as the command line's
// pre-check does.

#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"
#include "wizard/screens/planning/version_list.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

// Where the newest OTX is published (OTX_DOWNLOAD_PAGE_URL overrides it).
std::string otxDownloadPage();

class VersionScreen {
 public:
  enum class Refusal { kNone, kSame, kOlder };

  explicit VersionScreen(Mode mode, std::vector<ProductVersion> versions = offeredVersions());

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  void showVersions(int selected);
  Values dataToSave() const;
  tea::Cmd back() const;

  Mode mode_;
  ScreenFrame frame_;
  std::vector<ProductVersion> versions_;
  ui::SelectionList choices_;
  std::string installed_;        // the version found on the cluster, when known
  Refusal refusal_ = Refusal::kNone;  // why ENTER on `refusedRow_` was refused
  int refusedRow_ = -1;
  bool resumedSizing_ = false;   // the sizing answers came from a resumed record
};

}  // namespace otx::wizard
