// The UI is laid out and the resting finger tested again only when something
// they read changed: every way game code changes a screen (a tween of a
// transform, an element shown or hidden, a reorder, a group's flags, a
// graphic's pointer flag) must still show in the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

class LayoutChangesTest : public kesto_test::UiTest {
 protected:
  engine::Canvas& screen = MakeCanvas("Screen", 0);
  engine::RectTransform& row = Box("Row", screen, {540, 1500}, {600, 100});
  engine::HorizontalLayout& layout = *row.Object().AddComponent<engine::HorizontalLayout>();
  std::vector<engine::RectTransform*> cells;

  void SetUp() override {
    layout.SetSpacing(10.0f);
    for (const char* name : {"C0", "C1", "C2"}) cells.push_back(&Box(name, row.GetTransform(), {0, 0}, {100, 100}));
    Step();
  }
  // Frames enough for a layout that moved something to find it settled, so
  // that the next change meets a canvas laid out and left alone.
  void Settle() { Step(3); }
  // A cell's left edge in the row's space (children sit at their pivots).
  float Left(int i) const {
    return cells[static_cast<std::size_t>(i)]->GetTransform().LocalPosition().x -
           50.0f * cells[static_cast<std::size_t>(i)]->GetTransform().LocalScale().x;
  }
};

TEST_F(LayoutChangesTest, ARowLaysOutAgainWhenAChildIsTweenedHiddenShownOrReordered) {
  const float first = Left(0);
  EXPECT_FLOAT_EQ(Left(1), first + 110.0f);
  EXPECT_FLOAT_EQ(Left(2), first + 220.0f);

  // A tween writes the scale straight into the transform.
  cells[0]->GetTransform().SetLocalScale({2.0f, 1.0f, 1.0f});
  Settle();
  EXPECT_FLOAT_EQ(Left(1), first + 210.0f) << "the grown cell pushes the next one";
  cells[0]->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
  Settle();
  EXPECT_FLOAT_EQ(Left(1), first + 110.0f);

  cells[1]->Object().SetActive(false);
  Settle();
  EXPECT_FLOAT_EQ(Left(2), first + 110.0f) << "a hidden cell leaves its place";
  cells[1]->Object().SetActive(true);
  Settle();
  EXPECT_FLOAT_EQ(Left(1), first + 110.0f) << "shown again, it takes it back";
  EXPECT_FLOAT_EQ(Left(2), first + 220.0f);

  cells[2]->GetTransform().SetAsFirstSibling();
  Settle();
  EXPECT_FLOAT_EQ(Left(2), first);
  EXPECT_FLOAT_EQ(Left(0), first + 110.0f);

  layout.SetSpacing(0.0f);
  Settle();
  EXPECT_FLOAT_EQ(Left(0), first + 100.0f);
}

TEST_F(LayoutChangesTest, AnElementAnchoredToAnEdgeFollowsItsParentsNewSize) {
  engine::RectTransform& panel = Box("Panel", screen, {540, 500}, {400, 400});
  engine::RectTransform& corner = Box("Corner", panel.GetTransform(), {0, 0}, {20, 20});
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetAnchoredPosition({-10, -10});
  Step();
  const float x = corner.GetTransform().LocalPosition().x;
  panel.SetSizeDelta({600, 400});
  Step();
  EXPECT_FLOAT_EQ(corner.GetTransform().LocalPosition().x, x + 100.0f);
}

// A finger held still on an empty part of the screen while a popup comes,
// moves, hides and stops catching the pointer under it, without a pointer
// event: whether the finger is over the UI follows each frame.
TEST_F(LayoutChangesTest, TheRestingFingerFollowsAPopupUnderItWithoutPointerEvents) {
  engine::Canvas& top = MakeCanvas("Top", 10);
  engine::RectTransform& popup = Box("Popup", top, {540, 400}, {300, 300});
  popup.Object().SetActive(false);
  Step();
  Down({600, 450});  // inside the popup, off its centre
  Step();
  ASSERT_FALSE(ui.PointerOverUi());
  auto* image = popup.Object().GetComponent<engine::Image>();
  auto* group = popup.Object().AddComponent<engine::CanvasGroup>();
  struct Case {
    std::string what;
    std::function<void()> change;
    bool over;
  };
  const std::vector<Case> cases{
      {"shown", [&] { popup.Object().SetActive(true); }, true},
      {"tweened away", [&] { popup.GetTransform().SetLocalPosition({0.0f, 600.0f, 0.0f}); }, false},
      {"tweened back", [&] { popup.SetAnchoredPosition({540, 400}); }, true},
      {"no raycast target", [&] { image->SetRaycastTarget(false); }, false},
      {"raycast target again", [&] { image->SetRaycastTarget(true); }, true},
      {"graphic disabled", [&] { image->SetEnabled(false); }, false},
      {"graphic enabled", [&] { image->SetEnabled(true); }, true},
      {"group lets rays through", [&] { group->SetBlocksRaycasts(false); }, false},
      {"group blocks again", [&] { group->SetBlocksRaycasts(true); }, true},
      {"canvas disabled", [&] { top.SetEnabled(false); }, false},
      {"canvas enabled", [&] { top.SetEnabled(true); }, true},
      {"shrunk", [&] { popup.SetSizeDelta({10, 10}); }, false},
      {"grown", [&] { popup.SetSizeDelta({300, 300}); }, true},
      {"hidden", [&] { popup.Object().SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    c.change();
    Step();
    EXPECT_EQ(ui.PointerOverUi(), c.over) << c.what;
    Step();  // and it stays so while nothing changes
    EXPECT_EQ(ui.PointerOverUi(), c.over) << c.what << ", a frame later";
  }
}

// Tints follow the button's state and its groups in the next layout, and a
// tint written by anyone else is put back.
TEST_F(LayoutChangesTest, AButtonsTintFollowsItsGroupsAndIsPutBack) {
  engine::RectTransform& panel = Box("Panel", screen, {540, 800}, {500, 500});
  engine::RectTransform& rt = Box("Button", panel.GetTransform(), {250, 250}, {200, 100});
  auto& button = *rt.Object().AddComponent<engine::Button>();
  auto* image = rt.Object().GetComponent<engine::Image>();
  auto* group = panel.Object().AddComponent<engine::CanvasGroup>();
  Step();
  EXPECT_EQ(image->Tint(), button.Colors().normal);
  group->SetInteractable(false);
  Step();
  EXPECT_EQ(image->Tint(), button.Colors().disabled);
  group->SetEnabled(false);
  Step();
  EXPECT_EQ(image->Tint(), button.Colors().normal) << "a disabled group has no say";
  group->SetEnabled(true);
  Step();
  EXPECT_EQ(image->Tint(), button.Colors().disabled);
  group->SetInteractable(true);
  Step();
  EXPECT_EQ(image->Tint(), button.Colors().normal);
  image->SetTint({1.0f, 0.0f, 0.0f, 1.0f});
  Step();
  EXPECT_EQ(image->Tint(), button.Colors().normal);
}

}  // namespace
