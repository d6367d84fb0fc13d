/*
 * Shows the discovered installation in a framed, scrollable viewport, between a fixed success line
 * above it and an Enter prompt below it. init asks the frame for the stored discovery values. When
 * the data answer arrives, those values become Markdown text, which is rendered at the terminal
 * width and placed in the viewport. A resize sets the viewport's size and the renderer's width
 * again and refills the viewport. Keys go to the frame first; after that, continue saves and moves
 * on, back returns to SSH access, exit opens the warning screen, and any other key scrolls.
 */
#include "wizard/screens/upgrade/current_install.h"

#include "ui/scroll_bar.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/screens/upgrade/conversion_required.h"
#include "wizard/screens/upgrade/installation_text.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/markdown_view.h"

namespace otx::wizard {
namespace {

const char* const kAbove = "✅ Current installation details were retrieved successfully.\n\n";
const char* const kBelow = "\nPress ENTER to proceed to the next step.\n";

// Width minus 3 and height minus 14 leave room for the frame and the fixed text; the resize
// handling uses the same offsets, so both places must change together.
ui::Viewport framedViewport() {
  return ui::Viewport({.width = terminalWidth() - 3, .height = terminalHeight() - 14, .style = ui::theme().box});
}

}  // namespace

CurrentInstall::CurrentInstall()
    : frame_({.title = "Upgrade - Current installation information",
              .helpPage = "",
              .keys = createKeyMap({Control::kScroll, Control::kBack, Control::kExit}, HelpEntry::kHidden)
                          .withHidden({Control::kContinue}),
              .stepScreen = true}),
      viewport_(framedViewport()),
      renderer_(initRenderer(terminalWidth())) {}

tea::Cmd CurrentInstall::init() {
  return frame_.request({kCurrentVersionKey, kPrimaryHostKey, kReplicaHostKey, kCompilerHostsKey,
                         kPrimaryPostgresqlHostKey, kReplicaPostgresqlHostKey, kInstallationDetailsKey});
}

void CurrentInstall::fill() {
  auto rendered = renderer_.render(currentInfo_);
  // On a render error its message is shown instead, so the box is never left empty.
  viewport_.setContent(rendered ? *rendered : rendered.error().message());
  frame_.fitBox(viewport_, kAbove, kBelow);
}

tea::Next CurrentInstall::update(const tea::Msg& msg) {
  // Resizes are handled before the frame's early return below: the frame still sees the size, and
  // the viewport and renderer are rebuilt for it.
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    frame_.handle(msg);
    viewport_.setSize(size->width - 3, size->height - 14);
    renderer_ = initRenderer(size->width);
    fill();
    return tea::stay(tea::clearScreen());
  }
  // Any message the frame turns into a command ends here.
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    currentInfo_ = installationComponents(data->values, VersionLine::kShown);
    fill();
    return tea::stay(tea::clearScreen());
  }
  // Anything that is not a key is ignored from here on.
  if (!std::any_cast<tea::KeyMsg>(&msg)) return tea::stay();
  if (frame_.matches(Control::kContinue, msg)) {
    // frame_.save adds the frame's own values, such as the toggled-controls flag the test checks,
    // to the empty set before the next screen is requested.
    return tea::stay(saveThen(frame_.save({}), nextScreenCmd()));
  }
  if (frame_.matches(Control::kBack, msg)) return tea::stay(backToSshAccessCmd());
  if (frame_.matches(Control::kExit, msg)) return tea::stay(goToWarningScreenCmd());
  // Keys the screen does not bind scroll the viewport.
  return tea::stay(viewport_.update(msg));
}

std::string CurrentInstall::view() const {
  return frame_.view(kAbove + ui::addScrollBar(viewport_) + kBelow);
}

}  // namespace otx::wizard
