#include "engine/ui/input_field.h"

namespace engine {

void InputField::SetText(std::string text) {
  text_ = std::move(text);
  if (textComponent) textComponent->SetText(text_);
}

void InputField::SubmitText(const std::string& text) {
  SetText(text);
  // A copy: a handler may set the field's text again.
  const std::string ended = text_;
  onEndEdit.Raise(ended);
}

}  // namespace engine
