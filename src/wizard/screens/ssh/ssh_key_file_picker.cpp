#include "wizard/screens/ssh/ssh_key_file_picker.h"

#include <algorithm>
#include <filesystem>

#include "platform/file_picker_dir.h"
#include "platform/filesystem.h"
#include "ui/layout.h"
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
// Title, rule, blank line, the prompt, the list's closing line and the footer.
constexpr int kChromeLines = 7;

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

// CTRL+B on the fixed line; every other key goes to the picker.
KeyMap pickerKeys() {
  const ui::FilePicker::KeyMap p{};
  return createKeyLine({{Control::kBack}})
      .withPassedOn({p.goToTop, p.goToLast, p.down, p.up, p.pageUp, p.pageDown, p.back, p.open, p.select});
}

}  // namespace

std::string SshKeyFilePicker::defaultStartFolder() {
  if (auto home = platform::homeDirectory()) return *home;
  if (auto here = platform::workingDirectory()) return *here;
  return ".";
}

SshKeyFilePicker::SshKeyFilePicker(Mode mode, std::string startFolder)
    : picker_(makePicker(std::move(startFolder))),
      mode_(mode),
      frame_({.title = sshTitle(mode_) + " ", .helpPage = "", .keys = pickerKeys(), .stepScreen = true}) {}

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

Values SshKeyFilePicker::picked() const {
  return {{kSshKeyPathKey, selectedPath_},
          {kKeyFolderKey, picker_.currentDirectory()},
          {kSshCredTypeKey, std::string(kBrowseKeyFile)}};
}

tea::Next SshKeyFilePicker::update(const tea::Msg& msg) {
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) fit(size->width, size->height);
  if (auto used = frame_.handle(msg)) return tea::stay(std::move(*used));
  if (auto* data = std::any_cast<ReceiveDataMsg>(&msg)) return tea::stay(receive(data->values));
  if (frame_.matches(Control::kBack, msg)) {
    // A key picked in this visit is kept; one stored earlier stays as it was.
    Values save = selectedPath_.empty() ? Values{{kKeyFolderKey, picker_.currentDirectory()}} : picked();
    return tea::stay(saveThen(std::move(save), prevScreenCmd()));
  }
  if (!selectedPath_.empty()) return tea::stay();
  tea::Cmd cmd = picker_.update(msg);
  if (auto path = picker_.didSelectFile(msg)) {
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
  return frame_.view("Select the SSH key file from the list.\n" + list);
}

}  // namespace otx::wizard
