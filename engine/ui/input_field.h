#pragma once
// A one-line text input: it shows its text in a child text and raises
// onEndEdit with the whole text when an edit is finished. Where the
// characters come from (a keyboard, a developer script, a test) is the
// caller's: SubmitText is the end of one edit.
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace engine {

class InputField final : public Component {
 public:
  Ref<Text> textComponent;
  Event<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  // Sets the text without ending an edit.
  void SetText(std::string text);
  // Ends an edit with this text: shown, then onEndEdit.
  void SubmitText(const std::string& text);

 private:
  std::string text_;
};

}  // namespace engine
