#include "ui/file_picker.h"

namespace otx::ui {

// The picker's own look, in palette entries that read on light and dark
// backgrounds alike.
FilePickerStyles FilePickerStyles::defaults() {
  auto fg = [](int index) { return Style().foreground(Color::ansi256(index)); };
  FilePickerStyles s;
  s.disabledCursor = fg(247);
  s.cursor = fg(212);
  s.symlink = fg(36);
  s.directory = fg(99);
  s.disabledFile = fg(243);
  s.permission = fg(244);
  s.selected = fg(212).bold();
  s.disabledSelected = fg(247);
  s.fileSize = fg(240).width(7).align(Align::kRight);
  s.emptyDirectory = fg(240).paddingLeft(2);
  return s;
}

}  // namespace otx::ui
