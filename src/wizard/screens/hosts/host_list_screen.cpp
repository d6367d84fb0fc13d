/*
 * Defines a step screen that holds a list of host names, one per line, in a growing text area and
 * saves the non-empty lines as a list. When it starts it requests the list key, and the compiler
 * variant also requests two count keys. CTRL+N checks every line. For DNS alt names, any bad line
 * blocks the move; for compilers there must also be at least one valid line. Back and exit go
 * through the frame and save without any check. The view adds a lead-in that depends on the count,
 * any errors, and a caution when fewer compilers are entered than the count.
 */
#include "wizard/screens/hosts/host_list_screen.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/toolkit/layout.h"
#include "wizard/toolkit/text_fields.h"
#include "wizard/toolkit/validators.h"

namespace otx::wizard {
namespace {

// Upper limit, in rows, on the text area's height; beyond it the area scrolls.
constexpr int kMaxAreaHeight = 10;

// Splits on newlines and drops empty segments, so "a\n\nb\n" gives {"a", "b"} and "" gives an
// empty list.
std::vector<std::string> nonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A count arrives as an integer, or as a whole floating-point number from a
// resumed record; anything else is ignored.
std::optional<long long> countOf(const Values& values, const char* key) {
  // An integer value is taken as it is.
  if (auto n = readInt(values, key)) return *n;
  auto d = readNumber(values, key);
  // Rejects NaN, infinities, negatives, values above 1e9 and fractions, so 3.0 gives 3 while 2.5
  // gives nothing.
  if (!d || !std::isfinite(*d) || *d < 0 || *d > 1e9 || std::trunc(*d) != *d) return std::nullopt;
  return static_cast<long long>(*d);
}

// The separator goes only between items, so {"a", "b"} with ", " gives "a, b".
std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

}  // namespace

HostListScreen::HostListScreen(HostListSetup setup)
    : setup_(std::move(setup)),
      frame_({.title = setup_.title,
              .helpPage = setup_.helpPage,
              // CTRL+N is the only way on: the key help shows it beside the hint.
              .keys = createKeyMap({Control::kUpDownNav, Control::kNext, Control::kBack, Control::kExit})
                          .withPassedOn({ui::TextArea::KeyMap{}.insertNewline, ui::TextArea::KeyMap{}.deleteWordBackward}),
              .stepScreen = true}),
      area_(textArea({.prompt = ">",
                      .placeholder = setup_.placeholder,
                      .width = terminalWidth(),
                      .height = 2,
                      .charLimit = setup_.charLimit})) {
  // For DNS alt names, ENTER is made the area's only new-line key.
  if (!setup_.compilers) area_.keys().insertNewline.setKeys({"enter"});
  area_.focus();
}

tea::Cmd HostListScreen::init() {
  std::vector<std::string> keys{setup_.key};
  // The compiler variant also needs the two counts that drive the lead-in and the caution.
  if (setup_.compilers) keys.insert(keys.end(), {kCompilerCountKey, kSuggestedCompilerCountKey});
  return tea::batch({frame_.request(std::move(keys)), area_.init()});
}

tea::Next HostListScreen::update(const tea::Msg& msg) {
  // The width is applied before the frame sees the message, so a resize the frame claims still
  // reaches the area.
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) area_.setWidth(size->width);
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) {
    if (auto hosts = readStrings(data->values, setup_.key)) {
      // One row for each stored host plus an empty row for the next one, so three hosts give four
      // rows.
      area_.setHeight(static_cast<int>(hosts->size()) + 1);
      area_.setValue(joined(*hosts, "\n"));
    }
    // A count the calculation suggested wins over one typed in the first stage.
    for (const char* key : {kCompilerCountKey, kSuggestedCompilerCountKey}) {
      // The suggested count is read second and so overrides the typed one, and a missing key keeps
      // the previous value: a count of 1 and a suggested 3.0 give 3.
      if (setup_.compilers) compilerCount_ = countOf(data->values, key).value_or(compilerCount_);
    }
    return tea::stay();
  }
  if (frame_.matches(Control::kNext, msg)) return tea::stay(checkLines());
  // Back and exit are handled here through the frame, which saves what dataToSave returns without
  // running the line check.
  if (auto left = frame_.leave(msg, [this] { return dataToSave(); })) return std::move(*left);
  return tea::stay(passToArea(msg));
}

// Every non-empty line is checked again; empty lines keep their number.
tea::Cmd HostListScreen::checkLines() {
  // invalidLines_ holds line numbers as text, counted with empty lines included, so
  // "qx.example.com\n\nbad" reports 3.
  invalidLines_ = validateTextarea(isValidFqdn, area_.value());
  validLines_ = getValidCompilers(isValidFqdn, area_.value());
  if (!setup_.compilers) {
    // Alt names may be empty: with no invalid lines, the screen moves on even with no valid line
    // at all.
    if (!invalidLines_.empty()) return {};
    return saveThen(dataToSave(), nextScreenCmd());
  }
  // For compilers, an empty valid list raises the "at least one" error, and the move then needs
  // both no invalid lines and at least one valid line.
  noValidLine_ = noValidLine_ || validLines_.empty();
  if (invalidLines_.empty() && !validLines_.empty()) {
    return saveThen(dataToSave(), nextScreenCmd());
  }
  return {};
}

// The area grows with its lines, up to ten, so a long list scrolls inside it.
tea::Cmd HostListScreen::passToArea(const tea::Msg& msg) {
  auto cmd = area_.update(msg);
  // Height is the line count plus one, capped at ten; 28 lines still give a ten-row area.
  area_.setHeight(std::min(static_cast<int>(area_.lineCount()) + 1, kMaxAreaHeight));
  return cmd;
}

// Blank lines are dropped, and the remaining lines are saved untrimmed and in order.
Values HostListScreen::dataToSave() const { return frame_.save({{setup_.key, nonEmptyLines(area_.value())}}); }

std::string HostListScreen::leadIn() const {
  if (!setup_.compilers) {
    return "You can add DNS alternative names (DNS alt names) or, if none are required, press CTRL+N to "
           "proceed to the next step.\n\n";
  }
  if (compilerCount_ == 0) return "Optionally, you can add compilers to your installation.\n\n";
  // The plural follows the count: 1 gives "1 compiler" and 3 gives "3 compilers".
  return "You determined that " + std::to_string(compilerCount_) + " compiler" + (compilerCount_ > 1 ? "s" : "") +
         " would be sufficient for your environment.\n\n";
}

// Fewer compilers than the sizing decided are allowed, but never silently.
std::string HostListScreen::fewerThanSized() const {
  if (!setup_.compilers || compilerCount_ <= 0) return {};
  // Only lines that pass the name check are counted, so a half-typed last line does not lower the
  // figure.
  const auto entered = static_cast<long long>(getValidCompilers(isValidFqdn, area_.value()).size());
  // Nothing is shown before any valid host is entered, or once the count is reached: with a count
  // of 3, the caution appears for one or two valid hosts.
  if (entered == 0 || entered >= compilerCount_) return {};
  return ui::theme().caution.render("\n- " + std::to_string(entered) + " compiler host" + (entered > 1 ? "s" : "") +
                                    " entered, fewer than the " + std::to_string(compilerCount_) +
                                    " the sizing suggested; you can still go on with them.");
}

std::string HostListScreen::view() const {
  std::string body = leadIn() + setup_.instruction + setup_.prompt + area_.view() + "\n";
  if (!invalidLines_.empty()) body += errorStyle(setup_.invalidLines + joined(invalidLines_, ", "));
  if (noValidLine_) body += errorStyle("\n- Enter at least one valid compiler hostname");
  body += fewerThanSized();
  // The proceed hint appears only once something has been typed.
  if (area_.length() > 0) body += setup_.proceedHint;
  return frame_.view(body);
}

// Alt names keep the default limit of 400 characters and the ENTER-only new-line key.
HostListScreen altDnsScreen() {
  return HostListScreen(
      {.title = "Install - Primary server",
       .helpPage = "primary.md",
       .key = kDnsAltNamesKey,
       .instruction = "Create a line-separated list by pressing ENTER after each DNS alt name you add.\n\n",
       .prompt = "Enter your DNS alt names:\n",
       .invalidLines = "\n- The following lines have invalid DNS alt names: ",
       .proceedHint = "\nPress ENTER to add another DNS alt name or CTRL+N to proceed to the next step.",
       .placeholder = "qx.example.com"});
}

// Compilers allow 2000 characters and need at least one valid host.
HostListScreen compilerHostsScreen() {
  return HostListScreen(
      {.title = "Install - Compiler hosts",
       .helpPage = "compilers.md",
       .key = kCompilerHostsKey,
       .instruction = "Enter a hostname for each compiler you want to add. Use the ENTER key to add a new line "
                      "for each hostname.\n\n",
       .prompt = "Enter compiler hostnames:\n",
       .invalidLines = "\n- The following lines have invalid compiler hostnames: ",
       .proceedHint = "\nPress ENTER to add another hostname or CTRL+N to proceed to the next step.",
       .placeholder = "compiler1.example.com",
       .charLimit = 2000,
       .compilers = true});
}

}  // namespace otx::wizard
