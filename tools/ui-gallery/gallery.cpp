/*
 * Runs an interactive showcase of the UI widgets in seven tabbed sections. Gallery owns one
 * instance of each widget; show() switches section, reapplies key bindings and focuses or starts
 * the section's widgets. update() handles resizes, then tries the gallery's own keys in a fixed
 * order, then forwards whatever is left to the widgets of the current section and to the progress
 * bars. view() joins the tabs, the section's body and the key help into one page.
 */
#include "gallery.h"

#include <fmt/format.h>

#include <algorithm>

#include "ui/page.h"
#include "ui/scroll_bar.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/toolkit/asset.h"
#include "wizard/toolkit/help_menu.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/markdown_view.h"
#include "wizard/toolkit/key_map.h"

namespace otx::gallery {
namespace {

// Indexed by Section value, so the order must follow the enum.
constexpr std::array<const char*, kSectionCount> kSectionNames = {"Keys", "List", "Input", "Area", "Spinner", "Bars", "Pages"};

// An empty string passes.
Status digitsOnly(std::string_view s) {
  if (s.find_first_not_of("0123456789") != std::string_view::npos) return fail("digits only");
  return {};
}

// Padded before styling so the padding carries the label style too.
std::string label(std::string_view text, int width) { return ui::theme().label.render(ui::padRight(text, width)); }

}  // namespace

std::vector<ui::Binding> GalleryKeys::shortHelp() const { return {next, down, scrollDown, fill, drain, quit, more}; }

std::vector<std::vector<ui::Binding>> GalleryKeys::fullHelp() const {
  return {{next, prev}, {up, down}, {scrollUp, scrollDown}, {fill, drain, reset}, {quit, more}};
}

Gallery::Gallery()
    : choices_({"Yes, I would like to set up disaster recovery.",
                "No, I do not want to set up disaster recovery at this time."}) {
  // The list moves with the same keys as the gallery's up and down.
  choices_.keys().up = keys_.up;
  choices_.keys().down = keys_.down;
  log_.setKeysEnabled(false);  // scrolled through the gallery's own bindings
  std::string lines;
  // Forty lines joined without a trailing newline, more than the log's eight rows at most, so
  // there is always something to scroll.
  for (int i = 1; i <= 40; ++i) lines += fmt::format("{}Starting step {} of 40", i > 1 ? "\n" : "", i);
  log_.setContent(lines);

  // Only the host field shows a placeholder.
  const char* placeholders[] = {"primary.example.com", "", ""};
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    auto& f = fields_[i];
    // As the wizard's fields: ctrl+f and ctrl+h stay with the screen.
    f.keys().characterForward.setKeys({"right"});
    f.keys().deleteCharacterBackward.setKeys({"backspace"});
    f.setPlaceholder(placeholders[i]);
  }
  fields_[0].setCharLimit(253);
  fields_[1].setValidator(digitsOnly);
  // At most nine characters, and the validator rejects any non-digit.
  fields_[1].setCharLimit(9);
  fields_[2].setEchoMode(ui::EchoMode::kPassword);

  area_.setPrompt("> ");
  area_.setPlaceholder("compiler1.example.com");
  area_.keys().characterForward.setKeys({"right"});
  area_.keys().deleteCharacterBackward.setKeys({"backspace"});

  spinners_.emplace_back("line", ui::Spinner(ui::spinners::line()));
  spinners_.emplace_back("dots", ui::Spinner(ui::spinners::dots()));
  spinners_.emplace_back("points", ui::Spinner(ui::spinners::points()));
  spinners_.emplace_back("pulse", ui::Spinner(ui::spinners::pulse()));

  gradient_.setGradient(ui::theme().colors.accent, ui::theme().colors.accentEnd);
  fixed_.setGradient(ui::theme().colors.accent, ui::theme().colors.accentEnd, true);

  // Sizes widgets for the starting width_ and height_ until the first WindowSizeMsg, and sets the
  // keys for the starting section.
  resize(width_, height_);
  applyBindings();
}

tea::Cmd Gallery::init() { return {}; }  // nothing animates on the first section

void Gallery::resize(int width, int height) {
  // Kept at least 1 so the sizes derived below stay positive.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  help_.setWidth(width_);
  wizard::noteTerminalSize(width_, height_);  // the help pages render for it
  // Width 100 gives 87, clamped to 30; width 20 gives 7.
  for (auto& f : fields_) f.setWidth(std::clamp(width_ - 13, 1, 30));
  area_.setWidth(std::clamp(width_, 3, 60));
  area_.setHeight(std::clamp(height_ - 8, 1, 5));
  choices_.setWidth(width_);
  // At 100 by 30 the log is 40 wide and 8 high; at 20 by 15 it is 19 wide and 3 high.
  log_.setSize(std::clamp(width_ - 1, 1, 40), std::clamp(height_ - 12, 1, 8));
  // Width 50 gives 40-column bars; the clamp keeps them between 6 and 60.
  const int bar = std::clamp(width_ - 10, 6, 60);
  solid_.setWidth(bar);
  gradient_.setWidth(bar);
  fixed_.setWidth(bar);
}

void Gallery::applyBindings() {
  const bool typing = section_ == Section::kInput || section_ == Section::kArea;
  // While a field takes text, "q" and "?" are text: only ctrl+c quits.
  if (typing) {
    keys_.quit.setKeys({"ctrl+c"});
    keys_.quit.setHelp("ctrl+c", "quit");
  } else {
    keys_.quit.setKeys({"q", "ctrl+c"});
    keys_.quit.setHelp("q", "quit");
  }
  // "?" is text while typing, so the full-help toggle is off.
  keys_.more.setEnabled(!typing);
  // Up and down move fields in Input, choices in List, and pages in Pages.
  const bool rows = section_ == Section::kInput || section_ == Section::kList || section_ == Section::kPages;
  keys_.up.setEnabled(rows);
  keys_.down.setEnabled(rows);
  keys_.scrollUp.setEnabled(section_ == Section::kList);
  keys_.scrollDown.setEnabled(section_ == Section::kList);
  const bool bars = section_ == Section::kProgress;
  keys_.fill.setEnabled(bars);
  keys_.drain.setEnabled(bars);
  keys_.reset.setEnabled(bars);
  // Full help is folded back since the key that toggles it is off here.
  if (typing) help_.setShowAll(false);
}

tea::Cmd Gallery::focusField(int index) {
  // Wraps both ways: with three fields, -1 gives (-1 + 3) % 3 = 2 and 3 gives 0.
  field_ = (index + static_cast<int>(fields_.size())) % static_cast<int>(fields_.size());
  // All blurred first so only the chosen field holds focus.
  for (auto& f : fields_) f.blur();
  return fields_[static_cast<std::size_t>(field_)].focus();
}

tea::Cmd Gallery::show(Section s) {
  // No widget keeps focus once its section is left.
  for (auto& f : fields_) f.blur();
  area_.blur();
  section_ = s;
  applyBindings();
  switch (s) {
    case Section::kInput:
      return focusField(field_);
    case Section::kArea:
      return area_.focus();
    case Section::kSpinner: {
      // Each spinner starts its tick chain on entry.
      std::vector<tea::Cmd> ticks;
      for (auto& [name, sp] : spinners_) ticks.push_back(sp.tick());
      return tea::batch(std::move(ticks));
    }
    default:
      return {};
  }
}

tea::Cmd Gallery::forwardToWidgets(const tea::Msg& msg) {
  std::vector<tea::Cmd> cmds;
  switch (section_) {
    case Section::kInput:
      for (auto& f : fields_) cmds.push_back(f.update(msg));
      break;
    case Section::kArea:
      cmds.push_back(area_.update(msg));
      break;
    case Section::kSpinner:
      // Off this section the ticks are dropped, which ends each spinner's chain.
      for (auto& [name, sp] : spinners_) cmds.push_back(sp.update(msg));
      break;
    default:
      break;
  }
  // The bars are fed every message, whatever the section, so their animation frames keep coming.
  cmds.push_back(solid_.update(msg));
  cmds.push_back(gradient_.update(msg));
  return tea::batch(std::move(cmds));
}

tea::Next Gallery::update(const tea::Msg& msg) {
  if (const auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    resize(size->width, size->height);
    return tea::stay();
  }
  // Pasted text skips the bindings and goes to the widgets, so pasting "q" never quits.
  if (const auto* key = std::any_cast<tea::KeyMsg>(&msg); key != nullptr && !key->paste) {
    const int here = static_cast<int>(section_);
    if (keys_.quit.matches(*key)) return tea::stay(tea::quit());
    // Wraps forward: from the last section, (6 + 1) % 7 = 0.
    if (keys_.next.matches(*key)) return tea::stay(show(static_cast<Section>((here + 1) % kSectionCount)));
    if (keys_.prev.matches(*key)) {
      // kSectionCount is added before the modulo so it stays non-negative: from 0, (0 + 7 - 1) % 7
      // = 6.
      return tea::stay(show(static_cast<Section>((here + kSectionCount - 1) % kSectionCount)));
    }
    if (keys_.more.matches(*key)) {
      help_.setShowAll(!help_.showAll());
      return tea::stay();
    }
    // The list gets the key first here, and a handled key stops the search.
    if (section_ == Section::kList && choices_.update(msg)) return tea::stay();
    if (keys_.scrollUp.matches(*key)) {
      log_.pageUp();
      return tea::stay();
    }
    if (keys_.scrollDown.matches(*key)) {
      log_.pageDown();
      return tea::stay();
    }
    if (section_ == Section::kPages && (keys_.up.matches(*key) || keys_.down.matches(*key))) {
      const int count = static_cast<int>(wizard::helpPages().size());
      // With five pages, up from page 0 gives (0 + 4) % 5 = 4; std::max keeps the modulo off zero
      // when there are no pages.
      page_ = (page_ + (keys_.up.matches(*key) ? count - 1 : 1)) % std::max(count, 1);
      return tea::stay();
    }
    // Moves field focus one up or down, wrapping through focusField.
    if (keys_.up.matches(*key)) return tea::stay(focusField(field_ - 1));
    if (keys_.down.matches(*key)) return tea::stay(focusField(field_ + 1));
    if (keys_.fill.matches(*key)) {
      // Both animated bars step by a tenth; the fixed bar is not touched.
      return tea::stay(tea::batch({solid_.incrPercent(0.1), gradient_.incrPercent(0.1)}));
    }
    if (keys_.drain.matches(*key)) {
      return tea::stay(tea::batch({solid_.decrPercent(0.1), gradient_.decrPercent(0.1)}));
    }
    if (keys_.reset.matches(*key)) return tea::stay(tea::batch({solid_.setPercent(0), gradient_.setPercent(0)}));
  }
  // Keys that matched nothing, pastes and every other message go to the widgets.
  return tea::stay(forwardToWidgets(msg));
}

std::string Gallery::tabs() const {
  std::string out;
  for (int i = 0; i < kSectionCount; ++i) {
    if (i > 0) out += " ";
    const ui::Style& s = i == static_cast<int>(section_) ? ui::theme().activeTab : ui::theme().tab;
    out += s.render(kSectionNames[static_cast<std::size_t>(i)]);
  }
  return out;
}

std::string Gallery::keysBody() const {
  // The key help of a wizard screen with four controls.
  const auto sample = wizard::createKeyMap({wizard::Control::kUpDownNav, wizard::Control::kContinue,
                                            wizard::Control::kBack, wizard::Control::kExit});
  ui::Help h = wizard::styleHelpMenu();
  h.setWidth(width_);
  auto draw = [&](const ui::Help& help) { return help.view(sample); };
  std::string out = "Bindings carry their own help text.\n";
  h.setShowAll(false);
  out += ui::theme().label.render("Short form") + "\n" + wizard::drawKeyHelp(h, height_, draw) + "\n";
  h.setShowAll(true);
  out += ui::theme().label.render("Full form") + "\n" + wizard::drawKeyHelp(h, height_, draw);
  return out;
}

std::string Gallery::listBody() const {
  std::string out = "Do you want to set up disaster recovery?\n\n" + choices_.view() + "\n";
  out += ui::theme().label.render("Run log") + "\n" + ui::addScrollBar(log_);
  return out;
}

std::string Gallery::pagesBody() const {
  const auto pages = wizard::helpPages();
  // Checked before indexing, since page_ is used below.
  if (pages.empty()) return "No help pages are carried.";
  const auto name = pages[static_cast<std::size_t>(page_)].name;
  auto text = wizard::asset(name);
  // When the asset cannot be loaded its error message is shown in place of the page.
  return ui::theme().label.render(fmt::format("{} ({}/{})", name, page_ + 1, pages.size())) + "\n" +
         (text ? wizard::markdownViewPort(*text) : text.error().message());
}

std::string Gallery::inputBody() const {
  const char* names[] = {"Host", "Count", "Password"};
  std::string out;
  // Labels padded to nine columns so the fields line up.
  for (std::size_t i = 0; i < fields_.size(); ++i) out += label(names[i], 9) + fields_[i].view() + "\n";
  out += "host = " + fields_[0].value() + "\n";
  // The count field's validator error, when its text holds a non-digit.
  if (const auto& err = fields_[1].err()) {
    out += ui::theme().error.render("count: " + err->message()) + "\n";
  } else {
    out += "count: ok\n";
  }
  // Only the password's length is shown, never its text.
  out += fmt::format("password: {} characters", fields_[2].length());
  return out;
}

std::string Gallery::areaBody() const {
  std::string out = "Hosts, one per line:\n";
  out += area_.view() + "\n";
  // Line and column are shown counted from 1.
  out += ui::theme().dim.render(fmt::format("line {}, column {} · {}/{}", area_.line() + 1, area_.column() + 1,
                                 area_.length(), area_.charLimit()));
  return out;
}

std::string Gallery::spinnerBody() const {
  std::string out;
  for (const auto& [name, sp] : spinners_) {
    if (!out.empty()) out += "\n";
    // Frames padded to four columns so the names line up across spinners of different widths.
    out += ui::padRight(sp.view(), 4) + " " + name;
  }
  return out;
}

std::string Gallery::progressBody() const {
  std::string out;
  out += label("solid", 10) + solid_.view() + "\n";
  out += label("gradient", 10) + gradient_.view() + "\n";
  // The fixed bar is drawn at 25% through viewAs, whatever its own percent is.
  out += label("at 25%", 10) + fixed_.viewAs(0.25) + "\n\n";
  // The solid bar's target as a whole percent, e.g. 0.3 gives "target 30%".
  out += fmt::format("target {:.0f}%", solid_.percent() * 100);
  return out;
}

std::string Gallery::body() const {
  switch (section_) {
    case Section::kKeys:
      return keysBody();
    case Section::kList:
      return listBody();
    case Section::kPages:
      return pagesBody();
    case Section::kInput:
      return inputBody();
    case Section::kArea:
      return areaBody();
    case Section::kSpinner:
      return spinnerBody();
    case Section::kProgress:
      return progressBody();
  }
  return {};
}

std::string Gallery::view() const {
  return ui::Page{tabs(), body(), help_.view(keys_)}.render(width_, height_);
}

}  // namespace otx::gallery
