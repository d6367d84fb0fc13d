#pragma once
// Whether the product package can be fetched by the nodes themselves
// ("direct") or must pass through the operator's workstation first
// ("sarvikhost", an air-gapped installation).

#include <string>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"
#include "wizard/workflow_tables.h"

namespace otx::wizard {

class DownloadMode {
 public:
  explicit DownloadMode(Mode mode);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;

  Mode mode_;
  ScreenFrame frame_;
  ui::SelectionList choices_;
};

}  // namespace otx::wizard
