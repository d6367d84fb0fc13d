#pragma once
// The product version to install, or to upgrade to. Upgrading to the version
// already installed is refused on the screen itself.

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
  bool sameVersion_ = false;     // the operator tried to upgrade to `installed_`
  bool resumedSizing_ = false;   // the sizing answers came from a resumed record
};

}  // namespace otx::wizard
