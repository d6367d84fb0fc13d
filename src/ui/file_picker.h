#pragma once
// FilePicker: browses the local folders one at a time, folders first, and
// reports the file the operator selects.
//
//   ui::FilePicker picker({.currentDirectory = home, .showHidden = true});
//   cmd = picker.init();                          // reads the folder
//   cmd = picker.update(msg);                     // keys, listings, resizes
//   if (auto path = picker.didSelectFile(msg)) ...
//   body += picker.view();
//
// Folders are read by commands off the event loop; their results come back
// as FilePickerListingMsg / FilePickerErrorMsg tagged with the picker's id and
// the folder read, so a listing meant for another picker, or for a folder the
// operator has already left, is ignored. Copies of a picker share its id.
//
// The cursor moves inside a window of `height` rows; opening a folder saves
// the cursor and window on a stack, and going back restores them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_picker_dir.h"
#include "tea/cmd.h"
#include "tea/msg.h"
#include "ui/key.h"
#include "ui/style.h"

namespace otx::ui {

struct FilePickerListingMsg {
  int id = 0;
  std::string directory;
  std::vector<platform::FolderEntry> entries;  // sorted, hidden entries dropped unless shown
};

struct FilePickerErrorMsg {
  int id = 0;
  std::string directory;
  std::string error;
};

struct FilePickerStyles {
  Style disabledCursor;
  Style cursor;
  Style symlink;
  Style directory;
  Style file;
  Style disabledFile;
  Style permission;
  Style selected;
  Style disabledSelected;
  Style fileSize;        // its width is the room the size text is right-aligned in
  Style emptyDirectory;  // draws emptyText
  std::string emptyText = "Bummer. No Files Found.";
  static FilePickerStyles defaults();
};

class FilePicker {
 public:
  struct KeyMap {
    Binding goToTop{{"g"}, {"g", "first"}};
    Binding goToLast{{"G"}, {"G", "last"}};
    Binding down{{"j", "down", "ctrl+n"}, {"j", "down"}};
    Binding up{{"k", "up", "ctrl+p"}, {"k", "up"}};
    Binding pageUp{{"K", "pgup"}, {"pgup", "page up"}};
    Binding pageDown{{"J", "pgdown"}, {"pgdown", "page down"}};
    Binding back{{"h", "backspace", "left", "esc"}, {"h", "back"}};
    Binding open{{"l", "right", "enter"}, {"l", "open"}};
    Binding select{{"enter"}, {"enter", "select"}};

    std::vector<Binding> shortHelp() const { return {up, down, back, open, select}; }
    std::vector<std::vector<Binding>> fullHelp() const {
      return {{goToTop, goToLast, up, down}, {pageUp, pageDown, back, open, select}};
    }
  };

  struct Options {
    std::string currentDirectory = ".";
    std::vector<std::string> allowedTypes{};  // name endings that may be selected; empty: any
    bool showPermissions = true;
    bool showSize = true;
    bool showHidden = false;
    bool dirAllowed = false;
    bool fileAllowed = true;
    int height = 0;           // entry rows shown
    bool autoHeight = true;   // follow the terminal: its height minus 5
    std::string cursor = ">";
    int width = 0;            // rows are cut to this many cells; 0: never
  };

  FilePicker();
  explicit FilePicker(Options options);

  // Reads the current folder.
  tea::Cmd init() const { return readDirectory(); }
  tea::Cmd readDirectory() const;

  // Keys, listings and window sizes.
  tea::Cmd update(const tea::Msg& msg);
  std::string view() const;

  // The selected path when `msg` (already given to update) selected an entry
  // that may be selected and passes the allowed endings; nullopt otherwise.
  std::optional<std::string> didSelectFile(const tea::Msg& msg) const;
  // The same for an entry whose ending is not allowed.
  std::optional<std::string> didSelectDisabledFile(const tea::Msg& msg) const;
  // True when no endings are set or `name` ends with one of them.
  bool canSelect(std::string_view name) const;

  int id() const { return id_; }
  const std::string& currentDirectory() const { return options_.currentDirectory; }
  void setCurrentDirectory(std::string dir);
  // The path last selected; empty until then.
  const std::string& path() const { return path_; }
  // The entry the cursor goes to when the next listing arrives.
  void setFileSelected(std::string name) { fileSelected_ = std::move(name); }
  int height() const { return options_.height; }
  void setHeight(int rows);
  void setAutoHeight(bool on) { options_.autoHeight = on; }
  void setWidth(int cells) { options_.width = cells; }

  KeyMap& keys() { return keys_; }
  const KeyMap& keys() const { return keys_; }
  FilePickerStyles& styles() { return styles_; }

  // The listing and the cursor window, for whoever draws around the picker.
  const std::vector<platform::FolderEntry>& entries() const { return files_; }
  int selectedIndex() const { return selected_; }
  int windowStart() const { return min_; }
  int windowEnd() const { return max_; }
  bool loading() const { return loading_; }

 private:
  struct Place {
    int selected, min, max;
  };
  void moveKey(const tea::KeyMsg& key);
  tea::Cmd back();
  tea::Cmd open(const tea::KeyMsg& key);
  void enter(std::string dir);
  void apply(const FilePickerListingMsg& listing);
  void resetWindow();
  void fitWindow();
  std::optional<std::string> selection(const tea::Msg& msg) const;
  std::string row(const platform::FolderEntry& entry, bool underCursor) const;

  int id_;
  Options options_;
  KeyMap keys_;
  FilePickerStyles styles_;
  std::vector<platform::FolderEntry> files_;
  std::string path_;
  std::string fileSelected_;
  std::string error_;
  bool loading_ = true;
  int selected_ = 0;
  int min_ = 0;
  int max_ = 0;
  std::vector<Place> stack_;
};

// "4.2kB", "17MB", "9B": decimal units, one decimal below ten of a unit.
std::string fileSizeText(std::uint64_t bytes);
// "drwxr-xr-x", "-rw-------", "lrwxrwxrwx", with s/S and t/T for the special bits.
std::string permissionText(platform::EntryKind kind, std::uint32_t mode);

}  // namespace otx::ui
