/*
 * Composes the screens' common widgets from smaller parts, each call hanging its objects under the
 * root or parent it is given. BuildDialog uses nearly all the rest: backdrop first so that it lies
 * beneath, then the panel with header, texts and buttons, and last the animator, which needs panel
 * and backdrop to exist. No state is kept between calls. The returned references point into the
 * built tree, so they are good only while that tree lives.
 */
#include "game/ui/ui_style.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/shadow.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_button.h"

namespace game::ui {

engine::SceneObject& Backdrop(engine::SceneObject& root) {
  auto& b = Stretched(root, "Backdrop");
  AddImage(b, colors::kBackdrop);
  return b;
}

engine::SceneObject& Panel(engine::SceneObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                           const glm::vec4& color) {
  auto& p = Element(parent, name, {0.5f, 0.5f}, position, size);
  auto& image = AddImage(p, color, "rounded");
  image.SetType(engine::Image::Type::Sliced);
  return p;
}

// The Button component sits on b, while what the player sees are its children Lip and Face. The
// caption hangs under Face, so whatever moves or scales the face takes the text along.
engine::Button& PressableButton(engine::SceneObject& parent, const std::string& name, glm::vec2 position,
                                glm::vec2 size, const std::string& caption, const glm::vec4& color, float fontSize) {
  auto& b = Element(parent, name, {0.5f, 0.5f}, position, size);
  // A darker lip under the face makes it read as something to press.
  auto& lip = Element(b, "Lip", {0.5f, 0.5f}, {0, -10}, size);
  // Only the colour is darkened and alpha is forced to 1: kGreen (0.24, 0.76, 0.30) gives a lip of
  // about (0.15, 0.47, 0.19), opaque.
  auto& lipImage = AddImage(lip, glm::vec4(glm::vec3(color) * 0.62f, 1.0f), "rounded");
  lipImage.SetType(engine::Image::Type::Sliced);
  lipImage.SetRaycastTarget(false);
  // This image ends up fully clear but must stay: lip, face and label all refuse raycasts, so it
  // is what catches the tap for b.
  auto& face = AddImage(b, color, "rounded");
  face.SetType(engine::Image::Type::Sliced);
  // The face draws over the lip: the lip is the first child, the face's own
  // image draws before its children, so the face is a child too.
  face.SetColor({0, 0, 0, 0});
  auto& top = Element(b, "Face", {0.5f, 0.5f}, {0, 0}, size);
  auto& topImage = AddImage(top, color, "rounded");
  topImage.SetType(engine::Image::Type::Sliced);
  topImage.SetRaycastTarget(false);
  auto& label = Element(top, "Label", {0.5f, 0.5f}, {0, 0}, size - glm::vec2(20, 10));
  OutlinedText(label, caption, fontSize, colors::kWhite).SetRaycastTarget(false);
  auto* button = b.AddComponent<engine::Button>();
  // The press feedback has to go to the visible face, as b's own image is clear.
  button->SetTargetGraphic(&topImage);
  b.AddComponent<UIButton>();
  b.AddComponent<UIPlayClickSound>();
  return *button;
}

void PopUpAnimator(engine::SceneObject& root, engine::SceneObject& panel, engine::SceneObject& backdrop) {
  auto* anim = root.AddComponent<UIAnimator>();
  anim->animType = UIAnimator::AnimationType::ScaleSmalToBig;
  anim->smoothingCurveType = engine::Ease::OutBack;
  anim->MainUIContainer = &engine::RectTransform::Of(panel);
  // Takes the Image that Backdrop() put on the object, so pass an object that has one.
  anim->focusBG = backdrop.GetComponent<engine::Image>();
}

DialogParts BuildDialog(engine::SceneObject& root, int sortOrder, const std::string& title, const std::string& message,
                        const std::string& leftCaption, const glm::vec4& leftColor, const std::string& rightCaption,
                        const glm::vec4& rightColor) {
  root.SetTag("UI");
  MakeCanvas(root, sortOrder);
  root.AddComponent<engine::CanvasGroup>();
  auto& backdrop = Backdrop(root);
  auto& panel = Panel(root, "Container", {0, 40}, {900, 740});
  // Centred at 290 with a height of 160, the header reaches 370, exactly the top edge of the 740
  // high panel. Changing either height means moving the header too.
  auto& header = Panel(panel, "Header", {0, 290}, {900, 160}, colors::kPanelEdge);
  auto& titleBox = Element(header, "Title", {0.5f, 0.5f}, {0, 0}, {860, 140});
  auto& titleText = OutlinedText(titleBox, title, 74, colors::kWhite);
  auto& messageBox = Element(panel, "Message", {0.5f, 0.5f}, {0, 40}, {780, 260});
  auto& messageText = AddText(messageBox, message, 58, colors::kInk);
  // At x -200 and 200 with a width of 360, the buttons span -380 to -20 and 20 to 380: a gap of 40
  // between them, 70 left at each side of the panel.
  auto& left = PressableButton(panel, "Left", {-200, -240}, {360, 140}, leftCaption, leftColor, 58);
  auto& right = PressableButton(panel, "Right", {200, -240}, {360, 140}, rightCaption, rightColor, 58);
  PopUpAnimator(root, panel, backdrop);
  return {titleText, messageText, left, right};
}

engine::Text& OutlinedText(engine::SceneObject& object, const std::string& text, float size, const glm::vec4& color,
                           engine::TextAnchor align) {
  engine::Text& t = AddText(object, text, size, color, align);
  auto* outline = object.AddComponent<engine::Outline>();
  outline->SetEffectColor(colors::kTextShadow);
  outline->SetEffectDistance({3, -3});
  return t;
}

}  // namespace game::ui
