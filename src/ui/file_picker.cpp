/*
 * Lists one folder as a scrollable, selectable set of rows, and reports picked paths. Reading is
 * deferred: readDirectory returns a command whose FilePickerListingMsg or FilePickerErrorMsg comes
 * back through update(), tagged with the picker id and folder so late answers for another picker
 * or folder are dropped. selected_ is the cursor row and min_..max_ the visible window of `height`
 * rows. Entering a folder pushes that place on stack_, and back() restores it. After update() has
 * handled a select key, callers ask didSelectFile or didSelectDisabledFile with the same message.
 */
#include "ui/file_picker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fmt/format.h>

#include "base/terminal_text.h"
#include "platform/filesystem.h"
#include "platform/hide_file.h"
#include "ui/text.h"

namespace otx::ui {
namespace {

// The one piece of state pickers share; an atomic serves as the lock.
int nextPickerId() {
  // Each picker gets a distinct id, so a picker's messages are not applied by another.
  static std::atomic<int> counter{0};
  return ++counter;
}

bool isFolder(const platform::FolderEntry& e) { return e.kind == platform::EntryKind::kFolder; }

// Folders first, then by name in byte order.
void sortEntries(std::vector<platform::FolderEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    // Folders sort before anything else. Within each group, std::string's < compares bytes.
    if (isFolder(a) != isFolder(b)) return isFolder(a);
    return a.name < b.name;
  });
}

// A name is drawn on one row whatever it holds: line breaks, tabs and escape
// characters show as visible escapes.
std::string displayName(std::string_view name) {
  std::string one = singleLine(name);
  std::string out;
  for (char c : one) {
    if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  // Tabs become the two characters backslash and t before the remaining control characters are
  // neutralised.
  return neutraliseForTerminal(out);
}

char typeMark(platform::EntryKind kind) {
  switch (kind) {
    case platform::EntryKind::kFile: return '-';
    case platform::EntryKind::kFolder: return 'd';
    case platform::EntryKind::kLink: return 'l';
    case platform::EntryKind::kPipe: return 'p';
    case platform::EntryKind::kSocket: return 's';
    case platform::EntryKind::kCharDevice: return 'c';
    case platform::EntryKind::kBlockDevice: return 'b';
    case platform::EntryKind::kOther: break;
  }
  // kOther falls out of the switch, as would any value the switch does not name.
  return '?';
}

}  // namespace

std::string fileSizeText(std::uint64_t bytes) {
  // Values under 10 skip the logarithm, which also keeps log10(0) out.
  if (bytes < 10) return fmt::format("{}B", bytes);
  static constexpr const char* kUnits[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
  const int exp = std::min(6, static_cast<int>(std::floor(std::log10(static_cast<double>(bytes)) / 3)));
  // The value is rounded to one decimal. For example, 1500 gives exp 1 and 1.5, so "1.5kB", and
  // 999 stays "999B". Units are capped at EB.
  const double value = std::floor(static_cast<double>(bytes) / std::pow(1000.0, exp) * 10 + 0.5) / 10;
  if (value < 10) return fmt::format("{:.1f}{}", value, kUnits[exp]);
  return fmt::format("{:.0f}{}", value, kUnits[exp]);
}

std::string permissionText(platform::EntryKind kind, std::uint32_t mode) {
  std::string out(10, '-');
  out[0] = typeMark(kind);
  static constexpr char kRwx[] = "rwxrwxrwx";
  for (int i = 0; i < 9; ++i) {
    // Bit 0400 >> i walks owner, group and other read, write and execute.
    if (mode & (0400u >> i)) out[static_cast<std::size_t>(i) + 1] = kRwx[i];
  }
  auto special = [&](std::uint32_t bit, std::size_t at, char on) {
    if (!(mode & bit)) return;
    // A special bit shows lowercase over a set execute bit and uppercase without one. For example,
    // 04755 gives "-rwsr-xr-x" and 04644 gives "-rwSr--r--".
    out[at] = out[at] == '-' ? static_cast<char>(std::toupper(on)) : on;
  };
  special(04000, 3, 's');
  special(02000, 6, 's');
  special(01000, 9, 't');
  return out;
}

FilePicker::FilePicker() : FilePicker(Options{}) {}

FilePicker::FilePicker(Options options)
    : id_(nextPickerId()), options_(std::move(options)), styles_(FilePickerStyles::defaults()) {
  // The window needs the height before the first listing arrives.
  resetWindow();
}

void FilePicker::setCurrentDirectory(std::string dir) {
  options_.currentDirectory = std::move(dir);
  // The folder is only recorded here; a caller still runs readDirectory() to load it.
  loading_ = true;
}

void FilePicker::setHeight(int rows) {
  options_.height = std::max(0, rows);
  fitWindow();
}

tea::Cmd FilePicker::readDirectory() const {
  // The lambda captures copies of the id, the folder and the hidden setting, so later changes to
  // the picker do not alter the read already issued.
  return [id = id_, dir = options_.currentDirectory, showHidden = options_.showHidden]() -> tea::Msg {
    auto read = platform::readFolder(dir);
    if (!read) return FilePickerErrorMsg{id, dir, read.error().message()};
    auto entries = std::move(*read);
    // Only what can be picked or walked into is offered: a FIFO, socket or
    // device (or a link to one) picked as a file would block its reader.
    // A link whose target cannot be examined stays listed, unpickable.
    std::erase_if(entries, [](const auto& e) { return e.targetKnown && !e.opensAsFolder && !e.opensAsFile; });
    sortEntries(entries);
    if (!showHidden) {
      // An entry whose attributes cannot be read stays listed.
      std::erase_if(entries, [&](const auto& e) {
        return platform::isHidden(platform::joinPath(dir, e.name)).value_or(false);
      });
    }
    return FilePickerListingMsg{id, dir, std::move(entries)};
  };
}

tea::Cmd FilePicker::update(const tea::Msg& msg) {
  if (auto* listing = std::any_cast<FilePickerListingMsg>(&msg)) {
    // A listing for a folder the picker has since left is ignored, so a slow read cannot replace
    // the current one.
    if (listing->id == id_ && listing->directory == options_.currentDirectory) apply(*listing);
    return {};
  }
  if (auto* failed = std::any_cast<FilePickerErrorMsg>(&msg)) {
    if (failed->id == id_ && failed->directory == options_.currentDirectory) {
      files_.clear();
      error_ = failed->error;
      loading_ = false;
      resetWindow();
    }
    return {};
  }
  if (auto* size = std::any_cast<tea::WindowSizeMsg>(&msg)) {
    // The picker keeps five rows of the window for other content when it sizes itself.
    if (options_.autoHeight) setHeight(size->height - 5);
    return {};
  }
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  // Pasted text never moves or picks.
  if (!key || key->paste) return {};
  if (keys_.back.matches(*key)) return back();
  if (keys_.open.matches(*key)) return open(*key);
  moveKey(*key);
  return {};
}

void FilePicker::apply(const FilePickerListingMsg& listing) {
  files_ = listing.entries;
  error_.clear();
  loading_ = false;
  if (!fileSelected_.empty()) {
    auto it = std::find_if(files_.begin(), files_.end(), [&](const auto& e) { return e.name == fileSelected_; });
    // When fileSelected_ names an entry of the new listing, the cursor lands on it. Otherwise the
    // cursor stays and fitWindow clamps it.
    if (it != files_.end()) selected_ = static_cast<int>(it - files_.begin());
    fileSelected_.clear();
  }
  // This widens a window that was smaller than the height, without moving one scrolled further
  // down.
  max_ = std::max(max_, options_.height - 1);
  fitWindow();
}

// Cursor moves inside the window; the window follows when the cursor leaves it.
void FilePicker::moveKey(const tea::KeyMsg& key) {
  const int count = static_cast<int>(files_.size());
  const int h = options_.height;
  if (count == 0) return;
  if (keys_.goToTop.matches(key)) {
    selected_ = 0;
    min_ = 0;
    max_ = h - 1;
  } else if (keys_.goToLast.matches(key)) {
    selected_ = count - 1;
    min_ = std::max(0, count - h);
    max_ = count - 1;
  } else if (keys_.down.matches(key)) {
    selected_ = std::min(selected_ + 1, count - 1);
    if (selected_ > max_) {
      ++min_;
      ++max_;
    }
  } else if (keys_.up.matches(key)) {
    selected_ = std::max(selected_ - 1, 0);
    if (selected_ < min_) {
      --min_;
      --max_;
    }
  } else if (keys_.pageDown.matches(key)) {
    // Paging moves the cursor and the window together, clamped at the end. For example, with 10
    // entries and height 4, two page-downs from the top leave selected 8 and the window 6..9.
    selected_ = std::min(selected_ + h, count - 1);
    min_ += h;
    max_ += h;
    if (max_ >= count) {
      max_ = count - 1;
      min_ = std::max(0, max_ - h + 1);
    }
  } else if (keys_.pageUp.matches(key)) {
    selected_ = std::max(selected_ - h, 0);
    min_ -= h;
    max_ -= h;
    if (min_ < 0) {
      min_ = 0;
      max_ = h - 1;
    }
  }
}

tea::Cmd FilePicker::back() {
  const std::string parent = platform::joinPath(options_.currentDirectory, "..");
  // enter() resets the cursor, so a folder reached other than by open() starts at the top.
  enter(parent);
  if (!stack_.empty()) {
    const Place p = stack_.back();
    stack_.pop_back();
    selected_ = p.selected;
    min_ = p.min;
    max_ = p.max;
  }
  return readDirectory();
}

tea::Cmd FilePicker::open(const tea::KeyMsg& key) {
  if (files_.empty()) return {};
  const auto& entry = files_[static_cast<std::size_t>(selected_)];
  // An entry whose target cannot be examined can be neither picked nor walked into.
  if (!entry.targetKnown) return {};
  const bool folder = entry.opensAsFolder;
  const std::string full = platform::joinPath(options_.currentDirectory, entry.name);
  const bool file = entry.opensAsFile && options_.fileAllowed;
  // A folder's path is recorded only when dirAllowed, and only for the select key. The open key on
  // a folder just walks into it.
  if (((!folder && file) || (folder && options_.dirAllowed)) && keys_.select.matches(key)) {
    path_ = full;
  }
  if (!folder) return {};
  // The place is saved before enter() resets it, so back() can return to this row.
  stack_.push_back({selected_, min_, max_});
  enter(full);
  return readDirectory();
}

// Leaves the listing shown until now: nothing can be selected from a folder
// that is no longer the current one while the new one is read.
void FilePicker::enter(std::string dir) {
  options_.currentDirectory = std::move(dir);
  files_.clear();
  error_.clear();
  loading_ = true;
  resetWindow();
}

void FilePicker::resetWindow() {
  selected_ = 0;
  min_ = 0;
  max_ = options_.height - 1;
}

// Keeps the window `height` rows tall and the cursor inside the listing and
// the window (after a resize, or a listing shorter than the saved cursor).
void FilePicker::fitWindow() {
  const int count = static_cast<int>(files_.size());
  const int h = options_.height;
  // An empty listing clamps the cursor to 0. The window is then rebuilt from min_. For example,
  // selected 7 with min 0 and height 4 moves the window to 4..7.
  selected_ = std::clamp(selected_, 0, std::max(0, count - 1));
  min_ = std::max(0, min_);
  max_ = min_ + h - 1;
  if (selected_ > max_) {
    max_ = selected_;
    min_ = std::max(0, max_ - h + 1);
  } else if (selected_ < min_) {
    min_ = selected_;
    max_ = min_ + h - 1;
  }
}

bool FilePicker::canSelect(std::string_view name) const {
  // Endings are matched as plain suffixes, and an empty list allows every name.
  if (options_.allowedTypes.empty()) return true;
  return std::any_of(options_.allowedTypes.begin(), options_.allowedTypes.end(),
                     [&](const std::string& ending) { return name.ends_with(ending); });
}

std::optional<std::string> FilePicker::selection(const tea::Msg& msg) const {
  auto* key = std::any_cast<tea::KeyMsg>(&msg);
  if (files_.empty() || !key || key->paste || !keys_.select.matches(*key)) return std::nullopt;
  const auto& entry = files_[static_cast<std::size_t>(selected_)];
  // path_ is set by open() only for an allowed entry and the select key, so an empty path_ means
  // no pick.
  if (!entry.targetKnown || path_.empty()) return std::nullopt;
  const bool folder = entry.opensAsFolder;
  if ((!folder && entry.opensAsFile && options_.fileAllowed) || (folder && options_.dirAllowed)) return path_;
  return std::nullopt;
}

std::optional<std::string> FilePicker::didSelectFile(const tea::Msg& msg) const {
  auto path = selection(msg);
  // A pick whose path matches no allowed ending is reported by didSelectDisabledFile instead.
  if (path && canSelect(*path)) return path;
  return std::nullopt;
}

std::optional<std::string> FilePicker::didSelectDisabledFile(const tea::Msg& msg) const {
  auto path = selection(msg);
  if (path && !canSelect(*path)) return path;
  return std::nullopt;
}

std::string FilePicker::row(const platform::FolderEntry& entry, bool underCursor) const {
  // Folders are never drawn disabled, whatever their names end with.
  const bool disabled = !entry.opensAsFolder && !canSelect(entry.name);
  const std::string perm = permissionText(entry.kind, entry.mode);
  const std::string size = fileSizeText(entry.size);
  std::string name = displayName(entry.name);
  if (entry.kind == platform::EntryKind::kLink) name += " → " + displayName(entry.linkTarget);
  if (underCursor) {
    std::string text;
    if (options_.showPermissions) text += " " + perm;
    if (options_.showSize) {
      // Under the cursor the size is right-aligned by hand to the width of the fileSize style,
      // matching the rendered column of other rows.
      const int room = std::max(styles_.fileSize.getWidth(), displayWidth(size));
      text += std::string(static_cast<std::size_t>(room - displayWidth(size)), ' ') + size;
    }
    text += " " + name;
    const Style& look = disabled ? styles_.disabledSelected : styles_.selected;
    const Style& mark = disabled ? styles_.disabledSelected : styles_.cursor;
    return mark.render(options_.cursor) + look.render(text);
  }
  std::string out = styles_.cursor.render(" ");
  if (options_.showPermissions) out += " " + styles_.permission.render(perm);
  if (options_.showSize) out += styles_.fileSize.render(size);
  const Style& look = entry.kind == platform::EntryKind::kFolder ? styles_.directory
                      : entry.kind == platform::EntryKind::kLink ? styles_.symlink
                      : disabled                                 ? styles_.disabledFile
                                                                 : styles_.file;
  return out + " " + look.render(name);
}

std::string FilePicker::view() const {
  const int h = std::max(0, options_.height);
  // While a read is pending, blank rows keep the view at its full height.
  if (loading_) return repeat("\n", h);
  if (files_.empty()) {
    const std::string text = error_.empty() ? styles_.emptyText : displayName(error_);
    return styles_.emptyDirectory.height(h).maxHeight(h).render(text);
  }
  std::string out;
  // The window may extend past the last entry, so drawing stops at whichever ends first.
  const int last = std::min(max_, static_cast<int>(files_.size()) - 1);
  for (int i = std::max(0, min_); i <= last; ++i) {
    std::string line = row(files_[static_cast<std::size_t>(i)], i == selected_);
    if (options_.width > 0) line = truncate(line, options_.width, "…");
    out += line + "\n";
  }
  // Blank lines are added to pad the output toward the configured height.
  for (int lines = blockHeight(out); lines <= h; ++lines) out += "\n";
  return out;
}

}  // namespace otx::ui
