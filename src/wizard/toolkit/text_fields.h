#pragma once
// The wizard's text fields. CTRL+F (browse) and CTRL+H (help) belong to the
// screen, so the fields move right only with the right arrow and delete
// backwards only with backspace. Screens give the rest of the field's options
// and set its focus themselves.

#include "ui/text_area.h"
#include "ui/text_input.h"

namespace otx::wizard {

ui::TextInput textInput(ui::TextInput::Options options = {});
ui::TextArea textArea(ui::TextArea::Options options = {});

}  // namespace otx::wizard
