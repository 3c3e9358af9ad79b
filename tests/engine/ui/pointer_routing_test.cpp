// Pointer routing: press, release, click, exit, top-most element by canvas
// order and hierarchy, canvas groups and raycast targets.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using Calls = std::vector<std::string>;

// Two boxes on one canvas, each with a recorder that appends "name:event" to the shared calls
// list, so a test can compare the whole sequence at once. A covers x 200..400 and B 600..800, both
// y 900..1100. The initialisers run in declaration order, so screen must stay above a and b.
class PointerRoutingTest : public kesto_test::UiTest {
 protected:
  engine::Canvas& screen = MakeCanvas("Screen", 0);
  engine::RectTransform& a = Box("A", screen, {300, 1000}, {200, 200});
  engine::RectTransform& b = Box("B", screen, {700, 1000}, {200, 200});
  void SetUp() override {
    a.Object().AddComponent<kesto_test::PointerRecorder>(calls, "A");
    b.Object().AddComponent<kesto_test::PointerRecorder>(calls, "B");
  }
};

TEST_F(PointerRoutingTest, TapOnAnElementGivesDownUpAndClick) {
  Tap({300, 1000});
  // The exit comes last because a lifted finger no longer rests on anything; the click is
  // delivered before it.
  EXPECT_EQ(calls, (Calls{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
}

TEST_F(PointerRoutingTest, UpGoesToThePressedElementAfterTheFingerLeftIt) {
  Down({300, 1000});
  Step();
  // A ends at y 1100, so this leaves it while the press is still held.
  Move({300, 1400});  // off A, over nothing
  Step();
  Up({300, 1400});
  Step();
  // The press stays with A, so A gets the up even though the finger is over nothing. The click is
  // missing because the release was not over the pressed element.
  EXPECT_EQ(calls, (Calls{"A:enter", "A:down", "A:exit", "A:up"}));
}

TEST_F(PointerRoutingTest, ReleaseOverAnotherElementClicksNeither) {
  Down({300, 1000});
  Move({700, 1000});
  Up({700, 1000});
  Step();  // all three in one frame: routed in order
  // Each queued event is handled at its own position, not only the last one. B is entered and left
  // but never receives down or up, since the press belongs to A.
  EXPECT_EQ(calls, (Calls{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));
}

TEST_F(PointerRoutingTest, ComingBackBeforeReleaseStillClicks) {
  Down({300, 1000});
  Move({300, 1400});
  // Ten units from the first touch on both axes: a click needs the same element, not the same
  // point.
  Move({310, 1010});
  Up({310, 1010});
  Step();
  EXPECT_EQ(calls, (Calls{"A:enter", "A:down", "A:exit", "A:enter", "A:up", "A:click", "A:exit"}));
}

TEST_F(PointerRoutingTest, CancellingAPressReleasesWithoutAClick) {
  Down({300, 1000});
  Step();
  ui.CancelPress();  // the window lost focus mid-press
  Up({300, 1000});   // a late release changes nothing
  Step();
  // Cancelling sends the up and the exit, so A is not left in a pressed state. It also clears the
  // press target, so the late release finds nobody to notify.
  EXPECT_EQ(calls, (Calls{"A:enter", "A:down", "A:up", "A:exit"}));
  EXPECT_EQ(ui.PressTarget(), nullptr);
}

TEST_F(PointerRoutingTest, TheHandlerIsFoundAboveTheGraphicHit) {
  // The label sits at A's centre and is what the tap hits. It has no pointer handler of its own,
  // so the search goes up to its parent and the calls look like a direct tap on A.
  engine::RectTransform& label = Box("Label", a.GetTransform(), {100, 100}, {50, 50});
  label.Object().AddComponent<engine::Text>()->SetText("go");
  Tap({300, 1000});
  EXPECT_EQ(ui.PressTarget(), nullptr) << "press released";
  EXPECT_EQ(calls, (Calls{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
}

TEST_F(PointerRoutingTest, TopMostByCanvasSortOrderThenHierarchy) {
  // Created first but sorted above: the overlay wins where it covers A.
  engine::Canvas& overlay = MakeCanvas("Overlay", 10);
  // This box covers x 250..350 of A's 200..400, so a ray at 380 misses it and still meets A.
  engine::RectTransform& top = Box("Top", overlay, {300, 1000}, {100, 100});
  top.Object().AddComponent<kesto_test::PointerRecorder>(calls, "Top");
  // A later sibling draws over an earlier one in the same canvas.
  engine::RectTransform& late = Box("Late", screen, {700, 1000}, {100, 100});
  late.Object().AddComponent<kesto_test::PointerRecorder>(calls, "Late");

  EXPECT_EQ(ui.Raycast(Window({300, 1000})), &top.Object());
  EXPECT_EQ(ui.Raycast(Window({380, 1000})), &a.Object()) << "outside the overlay's box";
  EXPECT_EQ(ui.Raycast(Window({700, 1000})), &late.Object());

  // The new order must count at once: no frame is stepped between the change and the raycast.
  overlay.SetSortOrder(-1);
  EXPECT_EQ(ui.Raycast(Window({300, 1000})), &a.Object());

  // Graphics that are not raycast targets let the pointer through.
  a.Object().GetComponent<engine::Image>()->SetRaycastTarget(false);
  // With A ignored, the ray goes on to the canvas below, where Top now lies. Hiding that canvas
  // too leaves nothing to hit, and the result is null.
  EXPECT_EQ(ui.Raycast(Window({300, 1000})), &top.Object());
  overlay.Object().SetActive(false);
  EXPECT_EQ(ui.Raycast(Window({300, 1000})), nullptr);
}

TEST_F(PointerRoutingTest, EqualSortOrdersStackByOpeningOrder) {
  engine::Canvas& later = MakeCanvas("Later", 0);
  engine::RectTransform& cover = Box("Cover", later, {300, 1000}, {100, 100});
  // Both canvases have sort order 0, so the one opened later wins.
  EXPECT_EQ(ui.Raycast(Window({300, 1000})), &cover.Object());
  // Reopening the first screen puts it on top.
  screen.Object().SetActive(false);
  // Becoming active again counts as a new opening, which moves the screen above "Later" without
  // any change of sort order.
  screen.Object().SetActive(true);
  EXPECT_EQ(ui.Raycast(Window({300, 1000})), &a.Object());
}

TEST_F(PointerRoutingTest, ANestedCanvasThatSortsOnItsOwnIsItsOwnLayer) {
  engine::Canvas& dialog = MakeCanvas("Dialog", 5);
  engine::RectTransform& cover = Box("Cover", dialog, {300, 1000}, {300, 300});
  // A badge inside the first screen, lifted above the dialog.
  engine::RectTransform& holder = Box("Holder", screen, {300, 1000}, {100, 100});
  holder.Object().GetComponent<engine::Image>()->SetEnabled(false);
  engine::Canvas& lifted = *holder.Object().AddComponent<engine::Canvas>();
  // Without its own sorting the nested canvas stays at the screen's order 0, under the dialog's 5.
  EXPECT_EQ(ui.Raycast(Window({300, 1000})), &cover.Object()) << "no own sorting: part of the screen below";
  lifted.SetOverrideSorting(true);
  // Above the dialog's 5. The number matters only once overriding is on.
  lifted.SetSortOrder(9);
  holder.Object().GetComponent<engine::Image>()->SetEnabled(true);
  EXPECT_EQ(ui.Raycast(Window({300, 1000})), &holder.Object());
  // The cover spans x 150..450 and the badge 250..350, so 420 lies on the cover alone.
  EXPECT_EQ(ui.Raycast(Window({420, 1000})), &cover.Object()) << "outside the badge";
  ASSERT_EQ(ui.Layers().size(), 3u);
  // Layers run from bottom to top: the screen at 0, the dialog at 5, the badge at 9.
  EXPECT_EQ(ui.Layers().back(), &lifted);
}

TEST_F(PointerRoutingTest, RaycastsAtAStillPointFollowEveryChangeOfTheUi) {
  // What can catch the pointer is gathered once and kept while the UI does
  // not change: every kind of change between two raycasts at the same
  // point must show in the second.
  engine::RectTransform& panel = Box("Panel", screen, {300, 1000}, {600, 600});
  // The panel spans 0..600 by 700..1300, so its local 300, 300 is the canvas point 300, 1000, and
  // the item covers x 250..350 there.
  engine::RectTransform& item = Box("Item", panel.GetTransform(), {300, 300}, {100, 100});  // over A, in the panel
  engine::Canvas& dialog = MakeCanvas("Dialog", 3);
  engine::RectTransform& cover = Box("Cover", dialog, {800, 1600}, {100, 100});
  engine::Canvas& top = MakeCanvas("Top", 20);
  engine::RectTransform& x = Box("X", top, {300, 1000}, {60, 60});
  // X and Y share one place and size, so only sibling order decides between them; Y was made later
  // and starts on top.
  engine::RectTransform& y = Box("Y", top, {300, 1000}, {60, 60});
  // Kept closed until its step in the table; open, it would cover the tested point from the start.
  top.Object().SetActive(false);
  auto* image = item.Object().GetComponent<engine::Image>();
  auto* group = panel.Object().AddComponent<engine::CanvasGroup>();
  const glm::vec2 at = Window({300, 1000});
  // This local type hides the fixture's Step() inside the test. No frame runs between changes, so
  // the raycast itself has to notice them.
  struct Step {
    const char* change;
    std::function<void()> apply;
    // Used only for comparing addresses, so the entries that name A do no harm after the last step
    // has destroyed it.
    const engine::SceneObject* hit;
  };
  // The steps build on each other: each starts from the state the one before left, so a step
  // cannot be moved or removed without checking those after it. For example, moving the item to
  // local 500 makes it cover x 450..550, which uncovers the panel at 300.
  const std::vector<Step> steps{
      {"nothing yet", [] {}, &item.Object()},
      {"the item moves off the point", [&] { item.SetAnchoredPosition({500, 300}); }, &panel.Object()},
      {"and back", [&] { item.SetAnchoredPosition({300, 300}); }, &item.Object()},
      {"it shrinks to a corner", [&] { item.SetSizeDelta({10, 10}); item.SetAnchoredPosition({260, 260}); },
       &panel.Object()},
      {"it grows back", [&] { item.SetSizeDelta({100, 100}); item.SetAnchoredPosition({300, 300}); }, &item.Object()},
      {"its parent moves it away", [&] { panel.SetAnchoredPosition({400, 1000}); }, &panel.Object()},
      {"its parent moves it back", [&] { panel.SetAnchoredPosition({300, 1000}); }, &item.Object()},
      {"its image goes off", [&] { image->SetEnabled(false); }, &panel.Object()},
      {"and on", [&] { image->SetEnabled(true); }, &item.Object()},
      {"it stops catching the pointer", [&] { image->SetRaycastTarget(false); }, &panel.Object()},
      {"and catches it again", [&] { image->SetRaycastTarget(true); }, &item.Object()},
      {"a group lets raycasts through the panel", [&] { group->SetBlocksRaycasts(false); }, &a.Object()},
      {"and blocks them again", [&] { group->SetBlocksRaycasts(true); }, &item.Object()},
      {"the item is hidden", [&] { item.Object().SetActive(false); }, &panel.Object()},
      {"and shown", [&] { item.Object().SetActive(true); }, &item.Object()},
      {"the panel shrinks beside the point, the item still over it",
       [&] {
         // The panel now covers only x 150..250, while the item at local 150, 50 still lands on
         // 300, 1000. Without a mask an element can be hit outside its parent; the next step adds
         // the mask that stops this, and A shows through.
         panel.SetSizeDelta({100, 100});
         panel.SetAnchoredPosition({200, 1000});
         item.SetAnchoredPosition({150, 50});
       },
       &item.Object()},
      {"a mask on the panel clips it off", [&] { panel.Object().AddComponent<engine::RectMask>(); }, &a.Object()},
      {"the dialog's cover comes over the point", [&] { cover.SetAnchoredPosition({300, 1000}); }, &cover.Object()},
      {"the dialog sorts below the screen", [&] { dialog.SetSortOrder(-1); }, &a.Object()},
      {"a screen opens on top", [&] { top.Object().SetActive(true); }, &y.Object()},
      {"its last child goes to the back", [&] { y.GetTransform().SetAsFirstSibling(); }, &x.Object()},
      {"and to the front again", [&] { y.GetTransform().SetSiblingIndex(1); }, &y.Object()},
      {"it closes", [&] { top.Object().SetActive(false); }, &a.Object()},
      {"A is destroyed", [&] { world.Destroy(a.Object()); }, &cover.Object()},
  };
  for (const Step& step : steps) {
    step.apply();
    EXPECT_EQ(ui.Raycast(at), step.hit) << step.change;
    // The repeat runs with nothing changed in between, so an answer taken from kept data must
    // equal the fresh one.
    EXPECT_EQ(ui.Raycast(at), step.hit) << step.change << ", asked again";
  }
}

TEST_F(PointerRoutingTest, ReportsWhetherThePressBeganOnTheUi) {
  Down({540, 300});  // empty canvas area: no graphic there
  Step();
  EXPECT_FALSE(ui.PointerOverUi());
  EXPECT_FALSE(ui.PressStartedOnUi());
  Move({300, 1000});
  Step();
  EXPECT_TRUE(ui.PointerOverUi());
  // Where the press began is fixed at the down event; sliding onto A changes what is under the
  // finger but not this.
  EXPECT_FALSE(ui.PressStartedOnUi()) << "the press began on the game";
  Up({300, 1000});
  Step();
  Down({700, 1000});
  Step();
  EXPECT_TRUE(ui.PressStartedOnUi());
  // A screen closing under a resting finger is noticed without an event.
  b.Object().SetActive(false);
  Step();
  EXPECT_FALSE(ui.PointerOverUi());
  // B is gone, yet the press is still held and still counts as one that began on the UI.
  EXPECT_TRUE(ui.PressStartedOnUi());
}

// A button on a canvas sorted above a full-screen recorder. Any entry in calls therefore means
// that the pointer got past the button's screen to the one below. The panel has no graphic, so at
// the tapped point only the button can stop the ray.
class ButtonRoutingTest : public kesto_test::UiTest {
 protected:
  engine::Canvas& below = MakeCanvas("Below", 0);
  engine::RectTransform& back = Box("Back", below, {540, 960}, {1080, 1920});
  engine::Canvas& screen = MakeCanvas("Screen", 5);
  engine::RectTransform& panel = engine::CreateUiObject(world, "Panel", &screen.GetTransform());
  engine::RectTransform& button_rt = Box("Button", panel.GetTransform(), {540, 960}, {300, 120});
  engine::Button& button = *button_rt.Object().AddComponent<engine::Button>();
  int clicks = 0;
  void SetUp() override {
    // The button is placed at 540, 960 in the panel's space, which is the screen's centre only
    // while the panel fills the canvas.
    panel.SetStretchFull();
    back.Object().AddComponent<kesto_test::PointerRecorder>(calls, "Back");
    button.onClick.Add(this, [this] { ++clicks; });
  }
};

TEST_F(ButtonRoutingTest, ClickRaisesOnClickOnceAndPressTintsTheButton) {
  Down({540, 960});
  // A frame between down and up lets the pressed state and its tint be seen; with both events in
  // one frame there would be nothing to check.
  Step();
  EXPECT_TRUE(button.IsPressed());
  EXPECT_EQ(button_rt.Object().GetComponent<engine::Image>()->Tint(), button.Colors().pressed);
  Up({540, 960});
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button_rt.Object().GetComponent<engine::Image>()->Tint(), button.Colors().normal);
  EXPECT_TRUE(calls.empty()) << "nothing reached the canvas below";

  button.SetInteractable(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button_rt.Object().GetComponent<engine::Image>()->Tint(), button.Colors().disabled);
  EXPECT_TRUE(calls.empty()) << "a disabled button still covers what is below";
}

TEST_F(ButtonRoutingTest, NestedCanvasGroupsGateInteractionAndRaycasts) {
  // The outer group sits on the canvas and the inner one on the panel, so both are ancestors of
  // the button and their settings combine.
  auto* outer = screen.Object().AddComponent<engine::CanvasGroup>();
  auto* inner = panel.Object().AddComponent<engine::CanvasGroup>();

  // A screen that is not interactable (entering or leaving) still blocks.
  outer->SetInteractable(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 0);
  // The button's own flag was never changed; the answer includes the groups above it.
  EXPECT_FALSE(button.IsInteractable());
  EXPECT_TRUE(calls.empty());

  // An inner group that ignores its parents lifts the outer block.
  inner->SetIgnoreParentGroups(true);
  Tap({540, 960});
  // The search upwards ends at the inner group, so the outer flag, still false, no longer reaches
  // the button.
  EXPECT_EQ(clicks, 1);

  // Not blocking raycasts: the tap falls through to the canvas below.
  inner->SetIgnoreParentGroups(false);
  outer->SetInteractable(true);
  // The inner group still blocks raycasts, but with its parents counted again one group that lets
  // them through is enough.
  outer->SetBlocksRaycasts(false);
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(calls, (Calls{"Back:enter", "Back:down", "Back:up", "Back:click", "Back:exit"}));

  // A disabled group has no effect.
  outer->SetEnabled(false);
  // Removes what the last tap left from "Back", so the emptiness check below speaks for this tap
  // only.
  calls.clear();
  Tap({540, 960});
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonRoutingTest, GroupAlphasMultiplyDownTheTree) {
  auto* outer = screen.Object().AddComponent<engine::CanvasGroup>();
  auto* inner = panel.Object().AddComponent<engine::CanvasGroup>();
  outer->SetAlpha(0.5f);
  inner->SetAlpha(0.4f);
  // 0.5 x 0.4 = 0.2. Ignoring the parents drops the 0.5 but keeps the inner group's own 0.4.
  EXPECT_FLOAT_EQ(engine::ResolveGroups(button_rt.Object()).alpha, 0.2f);
  inner->SetIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(engine::ResolveGroups(button_rt.Object()).alpha, 0.4f);
  outer->SetAlpha(1.7f);
  // Alpha is limited to 0..1 when it is set, so reading it back gives the limited value.
  EXPECT_FLOAT_EQ(outer->Alpha(), 1.0f);
  outer->SetAlpha(-0.1f);
  EXPECT_FLOAT_EQ(outer->Alpha(), 0.0f);
  // Alpha 0 does not stop a screen from catching the pointer.
  Tap({540, 960});
  EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonRoutingTest, AHandlerClosingItsScreenOnDownEndsThePressWithoutAClick) {
  struct Closer final : engine::Component, engine::IPointerDownHandler {
    void OnPointerDown(const engine::PointerEventData&) override {
      // The parent is the panel, so the button goes inactive while its own down event is still
      // being delivered.
      Object().GetTransform().Parent()->Object().SetActive(false);
    }
  };
  button_rt.Object().AddComponent<Closer>();
  Tap({540, 960});
  // The release finds the pressed element inactive, so no click is raised. The press is still used
  // up: the recorder below gets neither the up nor a click of its own.
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(panel.Object().ActiveSelf());
  EXPECT_EQ(calls, (Calls{})) << "the release does not fall through to the screen below";
}

}  // namespace
