#pragma once
// The wizard's text fields. CTRL+F (browse) and CTRL+H (help) belong to the
// screen, so the fields move right only with the right arrow and delete
// backwards only with backspace. Screens set placeholder, width, limit and
// focus themselves.

#include "ui/text_area.h"
#include "ui/text_input.h"

namespace otx::wizard {

ui::TextInput textInput();
ui::TextArea textArea();

}  // namespace otx::wizard
