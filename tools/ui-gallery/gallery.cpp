#include "gallery.h"

#include <fmt/format.h>

#include <algorithm>

#include "ui/layout.h"
#include "ui/style.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace otx::gallery {
namespace {

constexpr std::array<const char*, kSectionCount> kSectionNames = {"Keys", "Input", "Area", "Spinner", "Progress"};

// The sample key map of the Keys section, laid out the way the wizard's
// screens lay out theirs.
struct SampleKeys {
  ui::Binding show{{"ctrl+k"}, {"CTRL+K:", "show keyboard shortcuts"}};
  ui::Binding hide{{"ctrl+k"}, {"CTRL+K:", "hide keyboard shortcuts"}};
  ui::Binding help{{"ctrl+h"}, {"CTRL+H:", "help"}};
  ui::Binding next{{"enter"}, {" ENTER:", "continue"}};
  ui::Binding back{{"ctrl+b"}, {"CTRL+B:", "back"}};
  ui::Binding exit{{"ctrl+e"}, {"CTRL+E:", "exit"}};
  std::vector<ui::Binding> shortHelp() const { return {show, help}; }
  std::vector<std::vector<ui::Binding>> fullHelp() const { return {{next, hide}, {back, help}, {exit}}; }
};

Status digitsOnly(std::string_view s) {
  if (s.find_first_not_of("0123456789") != std::string_view::npos) return fail("digits only");
  return {};
}

const ui::Style kLabel = ui::Style().bold();
const ui::Style kDim = ui::Style().faint();
const ui::Style& kError = ui::theme().error;

std::string label(std::string_view text, int width) { return kLabel.render(ui::padRight(text, width)); }

}  // namespace

std::vector<ui::Binding> GalleryKeys::shortHelp() const { return {next, fieldDown, fill, drain, quit, more}; }

std::vector<std::vector<ui::Binding>> GalleryKeys::fullHelp() const {
  return {{next, prev}, {fieldUp, fieldDown}, {fill, drain, reset}, {quit, more}};
}

Gallery::Gallery() {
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

  resize(width_, height_);
  applyBindings();
}

tea::Cmd Gallery::init() { return {}; }  // nothing animates on the first section

void Gallery::resize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  help_.setWidth(width_);
  for (auto& f : fields_) f.setWidth(std::clamp(width_ - 13, 1, 30));
  area_.setWidth(std::clamp(width_, 3, 60));
  area_.setHeight(std::clamp(height_ - 5, 1, 5));
  const int bar = std::clamp(width_ - 10, 6, 60);
  solid_.setWidth(bar);
  gradient_.setWidth(bar);
  fixed_.setWidth(bar);
}

void Gallery::applyBindings() {
  const bool typing = section_ == Section::Input || section_ == Section::Area;
  // While a field takes text, "q" and "?" are text: only ctrl+c quits.
  if (typing) {
    keys_.quit.setKeys({"ctrl+c"});
    keys_.quit.setHelp("ctrl+c", "quit");
  } else {
    keys_.quit.setKeys({"q", "ctrl+c"});
    keys_.quit.setHelp("q", "quit");
  }
  keys_.more.setEnabled(!typing);
  keys_.fieldUp.setEnabled(section_ == Section::Input);
  keys_.fieldDown.setEnabled(section_ == Section::Input);
  const bool bars = section_ == Section::Progress;
  keys_.fill.setEnabled(bars);
  keys_.drain.setEnabled(bars);
  keys_.reset.setEnabled(bars);
  if (typing) help_.setShowAll(false);
}

tea::Cmd Gallery::focusField(int index) {
  field_ = (index + static_cast<int>(fields_.size())) % static_cast<int>(fields_.size());
  for (auto& f : fields_) f.blur();
  return fields_[static_cast<std::size_t>(field_)].focus();
}

tea::Cmd Gallery::show(Section s) {
  for (auto& f : fields_) f.blur();
  area_.blur();
  section_ = s;
  applyBindings();
  switch (s) {
    case Section::Input:
      return focusField(field_);
    case Section::Area:
      return area_.focus();
    case Section::Spinner: {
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
    case Section::Input:
      for (auto& f : fields_) cmds.push_back(f.update(msg));
      break;
    case Section::Area:
      cmds.push_back(area_.update(msg));
      break;
    case Section::Spinner:
      // Off this section the ticks are dropped, which ends each spinner's chain.
      for (auto& [name, sp] : spinners_) cmds.push_back(sp.update(msg));
      break;
    default:
      break;
  }
  cmds.push_back(solid_.update(msg));
  cmds.push_back(gradient_.update(msg));
  return tea::batch(std::move(cmds));
}

tea::Next Gallery::update(const tea::Msg& msg) {
  if (const auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    resize(size->width, size->height);
    return tea::stay();
  }
  if (const auto* key = std::any_cast<tea::KeyMsg>(&msg); key != nullptr && !key->paste) {
    const int here = static_cast<int>(section_);
    if (keys_.quit.matches(*key)) return tea::stay(tea::quit());
    if (keys_.next.matches(*key)) return tea::stay(show(static_cast<Section>((here + 1) % kSectionCount)));
    if (keys_.prev.matches(*key)) {
      return tea::stay(show(static_cast<Section>((here + kSectionCount - 1) % kSectionCount)));
    }
    if (keys_.more.matches(*key)) {
      help_.setShowAll(!help_.showAll());
      return tea::stay();
    }
    if (keys_.fieldUp.matches(*key)) return tea::stay(focusField(field_ - 1));
    if (keys_.fieldDown.matches(*key)) return tea::stay(focusField(field_ + 1));
    if (keys_.fill.matches(*key)) {
      return tea::stay(tea::batch({solid_.incrPercent(0.1), gradient_.incrPercent(0.1)}));
    }
    if (keys_.drain.matches(*key)) {
      return tea::stay(tea::batch({solid_.decrPercent(0.1), gradient_.decrPercent(0.1)}));
    }
    if (keys_.reset.matches(*key)) return tea::stay(tea::batch({solid_.setPercent(0), gradient_.setPercent(0)}));
  }
  return tea::stay(forwardToWidgets(msg));
}

std::string Gallery::tabs() const {
  std::string out;
  for (int i = 0; i < kSectionCount; ++i) {
    if (i > 0) out += "  ";
    const ui::Style s = i == static_cast<int>(section_) ? ui::Style().reverse().bold() : kDim;
    out += s.render(kSectionNames[static_cast<std::size_t>(i)]);
  }
  return out;
}

std::string Gallery::keysBody() const {
  ui::Help h;
  h.setWidth(width_);
  h.setShortSeparator("  ");
  h.setFullSeparator("  ");
  SampleKeys sample;
  std::string out = "Bindings carry their own help text.\n";
  out += kLabel.render("Short form") + "\n" + h.view(sample) + "\n";
  h.setShowAll(true);
  out += kLabel.render("Full form") + "\n" + h.view(sample);
  return out;
}

std::string Gallery::inputBody() const {
  const char* names[] = {"Host", "Count", "Password"};
  std::string out;
  for (std::size_t i = 0; i < fields_.size(); ++i) out += label(names[i], 9) + fields_[i].view() + "\n";
  out += "\n";
  out += "host = " + fields_[0].value() + "\n";
  if (const auto& err = fields_[1].err()) {
    out += kError.render("count: " + err->message()) + "\n";
  } else {
    out += "count: ok\n";
  }
  out += fmt::format("password: {} characters", fields_[2].length());
  return out;
}

std::string Gallery::areaBody() const {
  std::string out = "Hosts, one per line:\n";
  out += area_.view() + "\n";
  out += kDim.render(fmt::format("line {}, column {} · {}/{}", area_.line() + 1, area_.column() + 1,
                                 area_.length(), area_.charLimit()));
  return out;
}

std::string Gallery::spinnerBody() const {
  std::string out;
  for (const auto& [name, sp] : spinners_) {
    if (!out.empty()) out += "\n";
    out += ui::padRight(sp.view(), 4) + " " + name;
  }
  return out;
}

std::string Gallery::progressBody() const {
  std::string out;
  out += label("solid", 10) + solid_.view() + "\n";
  out += label("gradient", 10) + gradient_.view() + "\n";
  out += label("at 25%", 10) + fixed_.viewAs(0.25) + "\n\n";
  out += fmt::format("target {:.0f}%", solid_.percent() * 100);
  return out;
}

std::string Gallery::body() const {
  switch (section_) {
    case Section::Keys:
      return keysBody();
    case Section::Input:
      return inputBody();
    case Section::Area:
      return areaBody();
    case Section::Spinner:
      return spinnerBody();
    case Section::Progress:
      return progressBody();
  }
  return {};
}

std::string Gallery::view() const {
  const std::string footer = help_.view(keys_);
  const int footerHeight = ui::blockHeight(footer);
  const int room = std::max(height_ - 2 - footerHeight, 0);

  std::vector<std::string> lines;
  lines.push_back(tabs());
  lines.emplace_back();
  const std::string content = body();
  for (auto line : ui::splitLines(content)) {
    if (static_cast<int>(lines.size()) - 2 >= room) break;
    lines.emplace_back(line);
  }
  while (static_cast<int>(lines.size()) < height_ - footerHeight) lines.emplace_back();
  for (auto line : ui::splitLines(footer)) lines.emplace_back(line);
  // A terminal shorter than the header and footer keeps the top lines.
  if (static_cast<int>(lines.size()) > height_) lines.resize(static_cast<std::size_t>(height_));

  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\n";
    out += ui::truncate(lines[i], width_);
  }
  return out;
}

}  // namespace otx::gallery
