#pragma once
// The program's look in one place: the palette and the named styles that
// screens and widgets draw with. Nothing else spells a colour value; a screen
// that wants a new look adds a named style here.
//
//   out += ui::theme().title.render("Install - Disaster recovery");
//   out += ui::theme().error.render("- Invalid hostname");
//
// Colours render through the process-wide ColorEnv, so NO_COLOR and dumb
// terminals get plain text from the same styles.

#include "ui/color.h"
#include "ui/style.h"

namespace otx::ui {

struct Palette {
  Color accent;       // the brand colour: selection, frames, the progress fill
  Color accentEnd;    // where gradients of the accent end
  Color error;        // validation and failure texts
  Color success;      // finished runs
  Color muted;        // secondary text: hints, separators
  Color placeholder;  // the hint inside an empty input
  Color track;        // the empty part of bars and scroll tracks
};

// Rendered help pages: one set for dark backgrounds, one for light. Markers
// of lists take the heading's colour, images the first heading's, the quote
// bar and table borders the rule's.
struct MarkdownColors {
  Color text;
  Color heading;
  Color h1;
  Color code;
  Color codeBackground;
  Color codeBlock;
  Color link;
  Color linkText;
  Color quote;
  Color rule;
};

// The file picker's entries, readable on light and dark backgrounds alike.
struct FilePickerColors {
  Color cursor;        // the cursor and the selected entry
  Color disabled;      // the cursor and selection on an entry that cannot be chosen
  Color symlink;
  Color directory;
  Color disabledFile;  // a file the picker does not offer
  Color permission;    // the mode column
  Color detail;        // sizes and the empty-folder notice
};

struct Theme {
  Palette colors;
  MarkdownColors markdownDark;
  MarkdownColors markdownLight;
  FilePickerColors filePicker;
  Style title;        // a screen's title line
  Style rule;         // the line under the title
  Style label;        // a field's name in front of its input
  Style dim;          // secondary text
  Style error;        // validation and failure texts
  Style success;
  Style caution;      // a warning the operator should read before going on
  Style placeholder;  // hint text inside an empty input
  Style selected;     // the chosen row of a list
  Style helpKey;      // the key of a key help entry ("CTRL+K:")
  Style helpDesc;     // what it does
  Style helpSeparator;
  Style tab;          // an inactive tab name
  Style activeTab;
  Style box;          // a bordered, scrolled box of output or a summary
};

// The theme in use. Built on first use; its styles adapt to light and dark
// backgrounds themselves, so it never changes afterwards.
const Theme& theme();

}  // namespace otx::ui
