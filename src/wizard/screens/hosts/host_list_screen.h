#pragma once
// Host stage: a screen that takes a list of fully qualified host names, one
// per line (the primary server's DNS alternative names, the compilers).

#include <string>
#include <vector>

#include "tea/model.h"
#include "ui/text_area.h"
#include "wizard/screen_frame.h"

namespace otx::wizard {

struct HostListSetup {
  std::string title;
  std::string helpPage;
  std::string key;             // the data-store key of the list
  std::string instruction;
  std::string prompt;
  std::string invalidLines;    // before the numbers of the refused lines
  std::string proceedHint;
  std::string placeholder;
  int charLimit = 400;
  bool compilers = false;      // at least one host; ENTER is not the only new-line key
};

class HostListScreen {
 public:
  explicit HostListScreen(HostListSetup setup);

  tea::Cmd init();
  tea::Next update(const tea::Msg& msg);
  std::string view() const;

 private:
  Values dataToSave() const;
  tea::Cmd checkLines();
  tea::Cmd passToArea(const tea::Msg& msg);
  std::string leadIn() const;
  std::string fewerThanSized() const;

  HostListSetup setup_;
  ScreenFrame frame_;
  ui::TextArea area_;
  std::vector<std::string> invalidLines_;
  std::vector<std::string> validLines_;
  long long compilerCount_ = 0;
  bool noValidLine_ = false;
};

HostListScreen altDnsScreen();
HostListScreen compilerHostsScreen();

}  // namespace otx::wizard
