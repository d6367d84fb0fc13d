#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/headless.h"
#include "ui/file_picker.h"

namespace otx::ui {
namespace {

namespace fs = std::filesystem;
using otx::testing::Headless;

std::vector<std::string> names(const Headless<FilePicker>& h) {
  std::vector<std::string> out;
  for (const auto& e : h.model().entries()) out.push_back(e.name);
  return out;
}

// A FIFO picked as a key file would block whoever reads it: only regular
// files (also through a link) and folders are offered, whatever the kind of
// the rest; a link that cannot be followed stays listed, as before.
TEST(FilePickerPosixTest, OffersRegularFilesAndFoldersOnly) {
  const fs::path root = fs::temp_directory_path() / ("otx-picker-kinds-" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "keys");
  std::ofstream(root / "id_ed25519") << "key";
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
  fs::create_symlink(root / "fifo", root / "to_fifo");
  fs::create_symlink(root / "id_ed25519", root / "to_key");
  fs::create_symlink("/dev/null", root / "to_device");
  fs::create_symlink(root / "nowhere", root / "dangling");

  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    Headless<FilePicker> h{FilePicker({.currentDirectory = root.string(), .showHidden = hidden,
                                       .height = 10, .autoHeight = false})};
    h.init();
    EXPECT_EQ(names(h), (std::vector<std::string>{"keys", "dangling", "id_ed25519", "to_key"}));
    EXPECT_EQ(h.view().find("fifo"), std::string::npos) << h.view();
    EXPECT_EQ(h.view().find("to_device"), std::string::npos) << h.view();
  }
  Headless<FilePicker> h{FilePicker({.currentDirectory = root.string(), .height = 10, .autoHeight = false})};
  h.init();
  h.key("G").key("enter");
  EXPECT_EQ(h.model().didSelectFile(tea::KeyMsg{"enter"}), (root / "to_key").string());

  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace otx::ui
