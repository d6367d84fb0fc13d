#include "wizard/screens/sizing/compiler_calculation.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/text_fields.h"
#include "wizard/toolkit/validators.h"

namespace otx::wizard {
namespace {

std::int64_t wholeNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return n;
}

std::optional<std::int64_t> times(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
  return r;
}

ui::TextInput digitField() {
  ui::TextInput field = textInput({.prompt = "", .charLimit = 0, .validator = digitValidator});
  field.blur();
  return field;
}

}  // namespace

// Every product is checked: a figure that overflows (an 18-digit node count,
// say) makes the result unknown rather than wrapped, and a divisor that could
// wrap to zero is never divided by.
int recommendedCompilers(std::string_view nodes, std::string_view cores, std::string_view interval) {
  const std::int64_t n = wholeNumber(nodes), c = wholeNumber(cores), i = wholeNumber(interval);
  const auto perCompiler = times(c, i).and_then([](std::int64_t ci) { return times(ci, 60); });
  const auto work = times(n, 10);
  if (!perCompiler || !work || *perCompiler == 0 || c == 0) return -1;
  std::int64_t q = *work / *perCompiler;
  if (q <= 0) q = 1;
  const auto margin = times(q, 30);
  if (!margin) return -1;
  const std::int64_t result = q + *margin / 100;
  if (result > std::numeric_limits<int>::max()) return -1;
  return static_cast<int>(result);
}

CompilerCalculation::CompilerCalculation()
    : frame_({.title = "Install - Compilers",
              .helpPage = "P1Compilers.md",
              .keys = createKeyMap({Control::kUpDownNav, Control::kContinue, Control::kBack, Control::kExit}),
              .stepScreen = true}),
      fields_{digitField(), digitField(), digitField()} {
  (void)fields_[kNodes].focus();
}

tea::Cmd CompilerCalculation::init() {
  return tea::batch({frame_.request({kSuggestedCompilerCountKey}), fields_[focus_].init()});
}

tea::Cmd CompilerCalculation::moveFocus(int to) {
  fields_[focus_].blur();
  focus_ = to;
  return fields_[focus_].focus();
}

// The screen's own keys. The values are taken as they stand before the key
// reaches the field.
tea::Cmd CompilerCalculation::ownKey(const tea::Msg& msg) {
  if (frame_.matches(Control::kUpDownNav, msg)) {
    const auto& key = std::any_cast<const tea::KeyMsg&>(msg);
    if (key.key == "up") return moveFocus((focus_ + 2) % 3);
    if (key.key == "down") return moveFocus((focus_ + 1) % 3);
  }
  if (frame_.matches(Control::kContinue, msg)) {
    if (suggested_ == -1) {
      validation_ = true;
      return {};
    }
    return saveThen(dataToSave(), nextScreenCmd());
  }
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  return {};
}

// Keys that are not the help page's also reach the focused field (its own
// meaning of them applies), and the count follows what the fields now hold.
tea::Next CompilerCalculation::update(const tea::Msg& msg) {
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (std::any_cast<ReceiveDataMsg>(&msg)) return tea::stay();
  tea::Cmd own = ownKey(msg);
  tea::Cmd edit = fields_[focus_].update(msg);
  suggested_ = recommendedCompilers(fields_[kNodes].value(), fields_[kCores].value(), fields_[kInterval].value());
  // Once the fields give a count, the message would contradict it.
  if (suggested_ != -1) validation_ = false;
  return tea::stay(tea::batch({std::move(own), std::move(edit)}));
}

Values CompilerCalculation::dataToSave() const { return frame_.save({{kSuggestedCompilerCountKey, suggested_}}); }

std::string CompilerCalculation::view() const {
  std::string body =
      "Specify the following details about your environment to calculate an appropriate number of compilers "
      "for your installation. Provide estimates if you are unsure of exact details.\n\n"
      "Number of nodes: " + fields_[kNodes].view() + "\n" +
      "Number of CPU cores per compiler: " + fields_[kCores].view() + "\n" +
      "Interval between agent runs (minutes): " + fields_[kInterval].view() + "\n\n" +
      "Number of compilers to add: ";
  if (suggested_ != 0 && suggested_ != -1) body += std::to_string(suggested_);
  if (validation_) body += "\n" + errorStyle("- Fill out all 3 fields to calculate number of compilers.");
  return frame_.view(body);
}

}  // namespace otx::wizard
