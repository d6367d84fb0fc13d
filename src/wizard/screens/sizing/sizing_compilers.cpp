#include "wizard/screens/sizing/sizing_compilers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/text_fields.h"
#include "wizard/toolkit/validators.h"

namespace otx::wizard {
namespace {

// The field's text as an int; nullopt for anything else (empty, too large).
std::optional<int> asInt(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

}  // namespace

SizingCompilers::SizingCompilers()
    : frame_({.title = "Install - Compilers",
              .helpPage = "P1Compilers.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true}),
      choices_({"Yes, I can specify the number of compilers I want.", "No, I am unsure how many compilers to add."}),
      count_(textInput({.prompt = "", .charLimit = 0, .validator = digitValidator})) {
  (void)count_.focus();
}

tea::Cmd SizingCompilers::init() {
  return tea::batch(
      {frame_.request({kCompilerCountKey, kCompilerCalculationKey, kManagedNodeCountKey}), count_.init()});
}

// Within a run the count is stored as an int and the field starts empty; a
// resumed session brings it back as a floating-point number, which fills it.
void SizingCompilers::restore(const Values& values) {
  if (!readInt(values, kCompilerCountKey)) {
    if (auto n = readNumber(values, kCompilerCountKey); n && std::abs(*n) < 1e15) {
      count_.setValue(std::to_string(static_cast<long long>(std::trunc(*n))));
    }
  }
  if (auto unsure = readBool(values, kCompilerCalculationKey)) choices_.select(*unsure ? 1 : 0);
}

// ENTER goes no further than the screen; the other keys also reach the
// field while it shows.
tea::Cmd SizingCompilers::ownKey(const tea::Msg& msg, bool& usedUp) {
  if (choices_.update(msg)) return count_.init();
  if (frame_.matches(Control::kContinue, msg)) {
    usedUp = true;
    if (knowsCount() && asInt(count_.value()).value_or(0) < 1) {
      validation_ = true;
      return {};
    }
    return saveThen(dataToSave(), nextScreenCmd());
  }
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  return {};
}

tea::Next SizingCompilers::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    restore(data->values);
    return tea::stay();
  }
  bool usedUp = false;
  tea::Cmd own = ownKey(msg, usedUp);
  if (usedUp || !knowsCount()) return tea::stay(std::move(own));
  return tea::stay(tea::batch({std::move(own), count_.update(msg)}));
}

// The count is saved whichever answer is highlighted.
Values SizingCompilers::dataToSave() const {
  return frame_.save(
      {{kCompilerCountKey, asInt(count_.value()).value_or(0)}, {kCompilerCalculationKey, !knowsCount()}});
}

std::string SizingCompilers::view() const {
  std::string body =
      "Based on your environment and the scale of your infrastructure, do you know how many compilers you want to "
      "add to your installation?\n\n" +
      choices_.view() + "\n";
  if (knowsCount()) {
    body += "Enter the number of compilers to add.\n" + count_.view() + "\n";
    if (validation_) body += errorStyle("- Enter the number of compilers to add: 1 or more") + "\n";
  }
  return frame_.view(body);
}

}  // namespace otx::wizard
