#include "wizard/screens/upgrade/confirm_convert.h"

#include <algorithm>

#include "ui/markdown.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/text_input_graphemes.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/screens/upgrade/installation_text.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/text_fields.h"

namespace otx::wizard {
namespace {

const char* const kConfirmWord = "CONVERT";

// The texts around the summary box.
const char* const kAbove =
    "WARNING: The conversion process automatically modifies the configuration of your QX\n"
    "installation. Carefully review the following summary of changes:\n\n";
const char* const kBelow =
    "\n\nWhen you have reviewed the summary of changes, press TAB.\n\n"
    "To run the conversion, type CONVERT and press ENTER.\n";
const char* const kRefusal = "- You must type CONVERT and press ENTER to proceed with the conversion.";

// The summary box fills the screen but for the texts around it.
int boxWidth() { return terminalWidth() - 3; }
int boxHeight() { return terminalHeight() - 16; }

}  // namespace

ConfirmConvert::ConfirmConvert()
    : frame_({.title = "Upgrade - Installation conversion required",
              .helpPage = "",
              .keys = createKeyMap({Control::kScroll, Control::kBack, Control::kExit}, HelpEntry::kHidden)
                          .withHidden({Control::kTabNav, Control::kContinue}),
              .stepScreen = true,
              .saveToggleAtOnce = true}),
      confirmText_(textInput()),
      viewport_({.width = boxWidth(), .height = boxHeight(), .style = ui::theme().box}) {}

tea::Cmd ConfirmConvert::init() {
  return tea::batch({frame_.request({kDisasterRecoveryEnabledKey, kCompilerHostsKey, kReplicaHostKey,
                                     kPrimaryPostgresqlHostKey, kReplicaPostgresqlHostKey}),
                     confirmText_.init()});
}

void ConfirmConvert::fillSummary() {
  viewport_.setSize(boxWidth(), boxHeight());
  // Wrapped to the box's inside (its width less the border and padding): a
  // longer line would be cut at the border.
  const int inside = std::max(viewport_.contentWidth(), 1);
  ui::MarkdownOptions options;
  options.wordWrap = inside;
  options.preserveNewLines = true;
  options.documentMargin = 0;
  ui::MarkdownRenderer renderer(options);
  auto rendered = renderer.render(ui::wordWrap(changesSummary_, inside));
  viewport_.setContent(rendered ? *rendered : rendered.error().message());
  // The refusal's row is kept, so the box does not move when it shows.
  frame_.fitBox(viewport_, kAbove, std::string(kBelow) + confirmText_.view() + "\n" + kRefusal + "\n");
}

// Keys go to the summary until TAB hands them to the field; ENTER checks the
// word whichever has them. Typing is never the summary's: a typed character
// or a paste focuses the field and goes to it, so no letter is lost.
tea::Next ConfirmConvert::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) {
    if (std::any_cast<tea::WindowSizeMsg>(&msg)) {
      fillSummary();
      return tea::stay(tea::clearScreen());
    }
    return tea::stay(std::move(*used));
  }
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    changesSummary_ = setChangesSummary(data->values);
    fillSummary();
    return tea::stay();
  }
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (frame_.matches(Control::kTabNav, msg)) {
    if (!confirmText_.focused()) return tea::stay(confirmText_.focus());
    confirmText_.blur();
    return tea::stay();
  }
  if (frame_.matches(Control::kContinue, msg)) {
    confirmComplete_ = confirmText_.value() == kConfirmWord;
    if (confirmComplete_) return tea::stay(saveThen(dataToSave(), nextScreenCmd()));
    return tea::stay(confirmText_.update(msg));
  }
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  if (key && !confirmText_.focused()) {
    if (!key->paste && !ui::edit::isTypedText(key->key)) return tea::stay(viewport_.update(msg));
    tea::Cmd blink = confirmText_.focus();
    return tea::stay(tea::batch({std::move(blink), confirmText_.update(msg)}));
  }
  return tea::stay(confirmText_.update(msg));
}

std::string ConfirmConvert::view() const {
  std::string body = kAbove + ui::addScrollBar(viewport_) + kBelow + confirmText_.view() + "\n";
  if (!confirmComplete_) body += errorStyle(kRefusal) + "\n";
  return frame_.view(body);
}

}  // namespace otx::wizard
