/*
 * Shows a fixed host-key warning as Markdown wrapped to the terminal width. ESC returns to the
 * previous screen. `init` clears the screen and asks the store for three keys, and the answer only
 * causes another clear. A window resize rebuilds the renderer so later views wrap at the new
 * width.
 */
#include "wizard/screens/upgrade/vrenk_warning.h"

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

// `preserveNewLines` keeps the blank lines between the text's paragraphs, and a zero margin lets
// the wrap width match the terminal exactly.
ui::MarkdownRenderer rendererFor(int width) {
  ui::MarkdownOptions options;
  options.wordWrap = width;
  options.preserveNewLines = true;
  options.documentMargin = 0;
  return ui::MarkdownRenderer(options);
}

}  // namespace

VrenkWarning::VrenkWarning()
    : frame_({.title = "WARNING", .helpPage = "", .keys = createKeyLine({{Control::kReturn}})}),
      renderer_(rendererFor(terminalWidth())) {}

tea::Cmd VrenkWarning::init() {
  return tea::batch({tea::clearScreen(), getDataCmd({kToggledControlsKey, kTotalStepsKey, kCurrentStepKey})});
}

tea::Next VrenkWarning::update(const tea::Msg& msg) {
  // The reply to `init`'s data request only prompts a fresh clear of the screen.
  if (std::any_cast<ReceiveDataMsg>(&msg)) return tea::stay(tea::clearScreen());
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    // For example, a resize from 80 to 120 columns makes the next view wrap at 120.
    renderer_ = rendererFor(size->width);
    return tea::stay(tea::clearScreen());
  }
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (frame_.matches(Control::kReturn, msg)) return tea::stay(prevScreenCmd());
  return tea::stay();
}

std::string VrenkWarning::view() const {
  auto text = renderer_.render(kText);
  // When rendering fails, the error text is framed in place of the warning, so the screen never
  // comes up empty.
  return frame_.view(text ? *text : text.error().message());
}

}  // namespace otx::wizard
