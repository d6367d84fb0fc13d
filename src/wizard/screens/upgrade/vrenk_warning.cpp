#include "wizard/screens/upgrade/vrenk_warning.h"

#include "ui/help.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

const char* const kText =
    "Starting in QX 2023.4, SSH host key verification is required for Cadrell and vrenk.\n\n"
    "To enable host key verification, you must define the quarion::profile::master::vrenk_known_hosts "
    "parameter with an array of hashes containing \"name\", \"type\", and \"key\" to specify your hostname, "
    "key type, and public key for your remote host(s).\n\n"
    "If you currently use SSH protocol to allow vrenk to access your remote Git repository, your Cadrell or "
    "vrenk code management tool cannot function until you define the vrenk_known_hosts parameter.\n\n"
    "Detailed information about how to enable vrenk host key verification for QX code management tools is "
    "included the QX documentation.";

const ui::Binding& returnKey() {
  static const ui::Binding b({"esc"}, {"ESC:", "return"});
  return b;
}

ui::MarkdownRenderer rendererFor(int width) {
  ui::MarkdownOptions options;
  options.wordWrap = width;
  options.preserveNewLines = true;
  options.documentMargin = 0;
  return ui::MarkdownRenderer(options);
}

}  // namespace

VrenkWarning::VrenkWarning() : renderer_(rendererFor(terminalWidth())) {}

tea::Cmd VrenkWarning::init() {
  return tea::batch({tea::clearScreen(), getDataCmd({kToggledControlsKey, kTotalStepsKey, kCurrentStepKey})});
}

tea::Next VrenkWarning::update(const tea::Msg& msg) {
  if (std::any_cast<ReceiveDataMsg>(&msg)) return tea::stay(tea::clearScreen());
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    renderer_ = rendererFor(size->width);
    return tea::stay(tea::clearScreen());
  }
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (key && returnKey().matches(*key)) return tea::stay(prevScreenCmd());
  return tea::stay();
}

std::string VrenkWarning::view() const {
  auto text = renderer_.render(kText);
  ui::Help help;
  return printWithLayout(getTitle("WARNING", 0, 0), text ? *text : text.error().message(),
                         help.shortHelpView({returnKey()}));
}

}  // namespace otx::wizard
