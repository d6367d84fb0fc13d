#pragma once
// Host stage: a screen that asks for one fully qualified host name (the
// primary server, its replica, the database server and its replica).

#include <string>

#include "tea/model.h"
#include "ui/text_input.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

struct HostFieldSetup {
  std::string title;
  std::string prompt;       // the line above the field, ending in "\n"
  std::string key;          // the data-store key of the host name
  std::string helpPage;
  std::string placeholder;
  bool saveOnExit = true;   // CTRL+E keeps what was typed
  bool trailingBlankLine = false;
};

class HostFieldScreen {
 public:
  explicit HostFieldScreen(HostFieldSetup setup);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;

  HostFieldSetup setup_;
  ScreenFrame frame_;
  ui::TextInput field_;
  bool valid_ = true;
};

HostFieldScreen primaryServerScreen();
HostFieldScreen primaryReplicaScreen();
HostFieldScreen databaseScreen();
HostFieldScreen databaseReplicaScreen();

}  // namespace otx::wizard
