#include "wizard/screens/ssh/ssh_key_file_picker.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/file_picker_dir.h"
#include "platform/filesystem.h"
#include "ui/layout.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "wizard/messages.h"
#include "wizard/screens/ssh/ssh_credentials.h"
#include "wizard/screens/ssh/ssh_mode.h"
#include "wizard/toolkit/layout.h"

namespace otx::wizard {
namespace {

constexpr int kListWidth = 70;
constexpr int kHintsWidth = 30;
constexpr int kStartRows = 23;
constexpr int kMostRows = 25;
// Title, rule, blank line, the prompt, the folder, the list's closing line,
// the reason a pick was refused and the footer.
constexpr int kChromeLines = 9;

ui::FilePicker makePicker(std::string startFolder) {
  ui::FilePicker picker({.currentDirectory = std::move(startFolder),
                         .showHidden = true,
                         .height = kStartRows,
                         .autoHeight = false,
                         .width = kListWidth});
  picker.styles().emptyText = "No files found in selected directory.";
  return picker;
}

// A narrow terminal gives the whole width to the list and leaves the hints out.
int listWidthFor(int terminalWidth) {
  const int beside = std::min(kListWidth, terminalWidth - kHintsWidth);
  return beside < 40 ? terminalWidth : beside;
}

std::string hints() {
  return ui::Style()
      .border(ui::normalBorder(), false, false, false, true)
      .render(" ↑: go up list\n ↓: go down list\n ←: go back a directory level\n →: go into directory\n "
              "ENTER: Select SSH key file");
}

// CTRL+B and CTRL+E on the fixed line; every other key goes to the picker.
KeyMap pickerKeys() {
  const ui::FilePicker::KeyMap p{};
  return createKeyLine({{Control::kBack}, {Control::kExit}})
      .withPassedOn({p.goToTop, p.goToLast, p.down, p.up, p.pageUp, p.pageDown, p.back, p.open, p.select});
}

// The folder on one line: a path too long for the width keeps its end.
std::string folderLine(const std::string& folder, int width) {
  const std::string label = "Folder: ";
  const int room = width - ui::displayWidth(label);
  if (room <= 1 || ui::displayWidth(folder) <= room) return label + folder;
  std::string tail = folder;
  while (!tail.empty() && ui::displayWidth(tail) > room - 1) tail.erase(0, 1);
  // Never start inside a character.
  while (!tail.empty() && (static_cast<unsigned char>(tail.front()) & 0xC0) == 0x80) tail.erase(0, 1);
  return label + "…" + tail;
}

}  // namespace

std::optional<std::string> keyFileRefusal(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  std::error_code ec;
  const auto status = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::is_regular_file(status)) {
    return name + " is not a regular file, so it cannot be a private key.";
  }
  if (p.extension() == ".pub") {
    return name + " is a public key: pick its private key (the same name without .pub).";
  }
  if (name.starts_with("known_hosts") || name.starts_with("authorized_keys")) {
    return name + " lists keys of other hosts or users; it is not a private key.";
  }
  return std::nullopt;
}

std::string SshKeyFilePicker::defaultStartFolder() {
  if (auto home = platform::homeDirectory()) return *home;
  if (auto here = platform::workingDirectory()) return *here;
  return ".";
}

SshKeyFilePicker::SshKeyFilePicker(Mode mode, std::string startFolder)
    : picker_(makePicker(std::move(startFolder))),
      mode_(mode),
      frame_({.title = sshTitle(mode_) + " ", .helpPage = "", .keys = pickerKeys(), .stepScreen = true}) {
  fit(terminalWidth(), terminalHeight());
}

// The folder is read once the stored one is known.
tea::Cmd SshKeyFilePicker::init() {
  return getDataCmd({kKeyFolderKey, kSshKeyPathKey, kTotalStepsKey, kCurrentStepKey});
}

tea::Cmd SshKeyFilePicker::receive(const Values& values) {
  if (auto folder = readText(values, kKeyFolderKey); folder && !folder->empty()) {
    picker_.setCurrentDirectory(*folder);
  }
  // The key picked before gets the cursor again, whatever its name ends in.
  if (auto key = readText(values, kSshKeyPathKey); key && !key->empty()) {
    picker_.setFileSelected(std::filesystem::path(*key).filename().string());
  }
  return picker_.readDirectory();
}

// The list never grows past the terminal: the key help and the cursor stay in sight.
void SshKeyFilePicker::fit(int terminalWidth, int terminalHeight) {
  picker_.setHeight(std::clamp(terminalHeight - kChromeLines, 3, kMostRows));
  picker_.setWidth(listWidthFor(terminalWidth));
}

Values SshKeyFilePicker::kept() const {
  // A key picked in this visit is kept; one stored earlier stays as it was.
  return selectedPath_.empty() ? Values{{kKeyFolderKey, picker_.currentDirectory()}} : picked();
}

Values SshKeyFilePicker::picked() const {
  return {{kSshKeyPathKey, selectedPath_},
          {kKeyFolderKey, picker_.currentDirectory()},
          {kSshCredTypeKey, std::string(kBrowseKeyFile)}};
}

tea::Next SshKeyFilePicker::update(const tea::Msg& msg) {
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) fit(size->width, size->height);
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) return tea::stay(receive(data->values));
  if (auto left = frame_.leave(msg, [this] { return kept(); })) return tea::stay(std::move(*left));
  if (!selectedPath_.empty()) return tea::stay();
  if (std::any_cast<tea::KeyMsg>(&msg)) refusal_.clear();
  tea::Cmd cmd = picker_.update(msg);
  if (auto path = picker_.didSelectFile(msg)) {
    if (auto refused = keyFileRefusal(*path)) {
      refusal_ = *refused;
      return tea::stay(std::move(cmd));
    }
    selectedPath_ = *path;
    return tea::stay(tea::batch({std::move(cmd), saveThen(picked(), nextScreenCmd())}));
  }
  return tea::stay(std::move(cmd));
}

std::string SshKeyFilePicker::view() const {
  const int width = terminalWidth();
  const int listWidth = listWidthFor(width);
  std::string list = picker_.view();
  if (listWidth < width) {
    list = ui::joinHorizontal(ui::Pos::kTop, {ui::Style().width(listWidth).render(list),
                                              ui::placeHorizontal(kHintsWidth, ui::Pos::kRight, hints())});
  }
  std::string body = "Select the SSH key file from the list.\n" + folderLine(picker_.currentDirectory(), width) + "\n" + list;
  if (!refusal_.empty()) body += "\n" + errorStyle("- " + refusal_);
  return frame_.view(body);
}

}  // namespace otx::wizard
