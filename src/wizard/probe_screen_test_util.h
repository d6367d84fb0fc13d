#pragma once
// A stand-in step screen for engine tests: its view is its label, it asks for
// "a" and the numbering keys when shown, keeps the last data it received, and
// turns a few keys into navigation requests.

#include <memory>
#include <string>

#include "tea/model.h"
#include "wizard/messages.h"

namespace otx::wizard::testing {

struct ProbeScreen {
  std::string label;
  std::shared_ptr<int> inits = std::make_shared<int>(0);  // shared by every copy
  Values received{};
  int width = 0;  // from the last WindowSizeMsg

  tea::Cmd init() {
    ++*inits;
    return getDataCmd({"a", kCurrentStepKey, kTotalStepsKey});
  }
  tea::Next update(const tea::Msg& msg) {
    if (auto* r = std::any_cast<ReceiveDataMsg>(&msg)) received = r->values;
    if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) width = size->width;
    auto* key = std::any_cast<tea::KeyMsg>(&msg);
    if (!key) return tea::stay();
    if (key->name() == "enter") return tea::stay(nextScreenCmd());
    if (key->name() == "ctrl+b") return tea::stay(prevScreenCmd());
    if (key->name() == "ctrl+e") return tea::stay(goToWarningScreenCmd());
    return tea::stay();
  }
  std::string view() const { return label; }
};

inline tea::Model probe(std::string label) { return tea::Model(ProbeScreen{std::move(label)}); }

}  // namespace otx::wizard::testing
