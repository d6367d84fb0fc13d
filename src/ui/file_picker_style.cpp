/*
 * Builds the picker's default styles from the theme's file picker colors: each style is a
 * foreground color, with the selected row also bold and sizes right-aligned in seven cells.
 */
#include "ui/file_picker.h"
#include "ui/theme.h"

namespace otx::ui {

FilePickerStyles FilePickerStyles::defaults() {
  const FilePickerColors& c = theme().filePicker;
  auto fg = [](const Color& color) { return Style().foreground(color); };
  FilePickerStyles s;
  s.disabledCursor = fg(c.disabled);
  s.cursor = fg(c.cursor);
  s.symlink = fg(c.symlink);
  s.directory = fg(c.directory);
  s.disabledFile = fg(c.disabledFile);
  s.permission = fg(c.permission);
  s.selected = fg(c.cursor).bold();
  s.disabledSelected = fg(c.disabled);
  s.fileSize = fg(c.detail).width(7).align(Align::kRight);
  s.emptyDirectory = fg(c.detail).paddingLeft(2);
  return s;
}

}  // namespace otx::ui
