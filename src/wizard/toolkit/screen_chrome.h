#pragma once
// What every wizard screen draws and handles alike around its own content:
// the title with its progress, the key help and its CTRL+K toggle, and the
// help page that CTRL+H opens and any key closes. A screen keeps one as a
// member, lets it look at each message first, and hands it its body to draw:
//
//   if (chrome_.update(msg)) return tea::stay();
//   ...the screen's own keys, through chrome_.keys...
//   return chrome_.view(body);

#include <string>
#include <string_view>

#include "tea/msg.h"
#include "ui/help.h"
#include "wizard/toolkit/key_map.h"

namespace otx::wizard {

struct ScreenChrome {
  ScreenChrome(std::string title, std::string helpPage, KeyMap keys);

  std::string title;     // "Install - Disaster recovery"
  std::string helpPage;  // "disasterRecovery.md"
  KeyMap keys;
  ui::Help help;  // styleHelpMenu(); showAll() is the toggled controls state
  bool helpDisplayed = false;
  int step = 0;   // this step's number and the workflow's count; 0: no progress shown
  int total = 0;

  // Takes what every screen handles alike: any key while the help page shows
  // (closes it), CTRL+H (opens it), CTRL+K (flips the key help), and window
  // sizes (the key help follows the width). True when the message was taken;
  // window sizes are not, so that the screen can size its own widgets too.
  bool update(const tea::Msg& msg);

  // The help page while it shows, else title, body and key help laid out.
  std::string view(std::string_view body) const;
};

}  // namespace otx::wizard
