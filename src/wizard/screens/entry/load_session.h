#pragma once
// The session list: the last session and the newest outcome records. ENTER
// loads the chosen record into the data store and starts its workflow. A
// record that will not be loaded is listed with its reason (and the reason
// logged once per listing); ENTER on it does nothing. When the key that opens
// saved SSH passwords cannot be used, a note under the list says why.

#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/selection_list.h"
#include "wizard/screen_frame.h"
#include "wizard/session_catalog.h"
#include "wizard/session_record.h"

namespace otx::wizard {

class LoadSession {
 public:
  explicit LoadSession(SessionHooks hooks);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  ScreenFrame frame_;
  std::vector<SessionEntry> entries_;
  ui::SelectionList list_;
  SessionHooks hooks_;
  std::string keyProblem_;
};

}  // namespace otx::wizard
