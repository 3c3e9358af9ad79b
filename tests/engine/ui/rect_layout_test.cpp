// Rectangles: anchors, pivot, anchored versus local position, scale and
// rotation, and the letterboxed mapping from window pixels to the canvas.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_object.h"
#include "support/world_fixture.h"

namespace {

using engine::Canvas;
using engine::RectTransform;
using engine::UiRect;

// Both axes are compared within 0.001 canvas units. The checks are EXPECT, so a mismatch in x
// still reports y and lets the remaining table rows run.
void ExpectNear(glm::vec2 a, glm::vec2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

class RectLayoutTest : public kesto_test::WorldTest {
 protected:
  // World comes from the base fixture, which is constructed before this initialiser runs.
  // GoogleTest builds a new fixture per test, so canvas changes in one test don't reach the next.
  // The expected numbers rest on a canvas of 1080 x 1920 with its origin at the lower left and its
  // centre at (540, 960).
  Canvas& canvas = engine::CreateCanvas(world, "Screen");
  // Without a parent the object hangs directly under the canvas's own rectangle, so its anchors
  // are fractions of 1080 x 1920.
  RectTransform& Child(const char* name, RectTransform* parent = nullptr) {
    return engine::CreateUiObject(world, name,
                                  &(parent ? *parent : *canvas.GetComponent<RectTransform>()).GetTransform());
  }
};

// Size is the anchor span times the parent's size, plus the size delta. The pivot then sits at the
// anchor reference point plus the anchored position. For the top-right case the reference is
// (1080, 1920), the pivot lands on (1070, 1900), and a 300 x 150 box reaching left and down from
// it starts at (770, 1750).
TEST_F(RectLayoutTest, AnchorsPivotAndSizePlaceTheRectangleOnTheCanvas) {
  struct Case {
    const char* name;
    // With equal anchors the size delta is the size itself. With anchors apart it is added to the
    // stretched size: the margins case gives 1080 - 100 = 980 by 1920 - 200 = 1720, centred, hence
    // (50, 100) to (1030, 1820).
    glm::vec2 anchor_min, anchor_max, pivot, anchored, size_delta;
    glm::vec2 expect_min, expect_max;
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
      {"offset from the centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {-50, 250},
       {100, 100},
       {440, 1160},
       {540, 1260}},
      {"top-right corner, pivot in the corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-10, -20},
       {300, 150},
       {770, 1750},
       {1070, 1900}},
      {"lower-left pivot at the centre anchor",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {0, 0},
       {100, 50},
       {540, 960},
       {640, 1010}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100}, {1030, 1820}},
      {"bottom bar stretched across", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 200}, {0, 40}, {1080, 240}},
      {"top half, pivot top", {0, 0.5f}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, {0, 960}, {1080, 1920}},
  };
  for (const Case& c : cases) {
    // A new sibling is made per row and the earlier ones stay in place, so the rows also rely on
    // siblings not affecting one another's rectangle.
    RectTransform& rt = Child(c.name);
    rt.SetAnchors(c.anchor_min, c.anchor_max);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.size_delta);
    rt.SetAnchoredPosition(c.anchored);
    const UiRect b = rt.CanvasBounds();
    ExpectNear(b.min, c.expect_min, c.name);
    ExpectNear(b.max, c.expect_max, c.name);
    // Reading back must return what was written, including for stretched anchors, where the
    // reference point between the anchors depends on the pivot.
    ExpectNear(rt.AnchoredPosition(), c.anchored, c.name);
  }
}

// The panel spans (340, 560) to (940, 960). The icon's anchor is that rectangle's upper-left
// corner (340, 960), so its pivot lands on (350, 950) and the 50 x 50 box hangs right and down
// from there.
TEST_F(RectLayoutTest, NestedRectanglesUseTheirParentsRectangle) {
  RectTransform& panel = Child("Panel");
  panel.SetSizeDelta({600, 400});
  panel.SetAnchoredPosition({100, -200});  // centre at (640, 760)
  RectTransform& icon = Child("Icon", &panel);
  icon.SetAnchors({0, 1}, {0, 1});  // upper-left corner of the panel
  icon.SetPivot({0, 1});
  icon.SetSizeDelta({50, 50});
  icon.SetAnchoredPosition({10, -10});
  const UiRect b = icon.CanvasBounds();
  ExpectNear(b.min, {350, 900}, "icon min");
  ExpectNear(b.max, {400, 950}, "icon max");
  // Local space has its origin at the pivot, not at a corner or the centre: (375, 925) - (350,
  // 950) = (25, -25).
  ExpectNear(icon.CanvasToLocal({375, 925}), {25, -25}, "back to the icon's space");
}

TEST_F(RectLayoutTest, AnchoredAndLocalPositionDifferByTheAnchorPointAndEitherCanBeWritten) {
  RectTransform& rt = Child("Label");
  rt.SetAnchors({1, 0}, {1, 0});  // lower-right corner: reference point (540, -960) from the centre
  rt.SetAnchoredPosition({-100, 50});
  // Local position is measured from the parent's pivot, here the canvas centre, so it is the
  // reference point plus the anchored position: 540 - 100 = 440 and -960 + 50 = -910.
  const glm::vec3 local = rt.GetTransform().LocalPosition();
  EXPECT_FLOAT_EQ(local.x, 440.0f);
  EXPECT_FLOAT_EQ(local.y, -910.0f);

  // A direct write of the local position (as pooled code does) is seen
  // through the anchored position.
  rt.GetTransform().SetLocalPosition({0, 0, 5});
  // With the local position at zero the anchored position is minus the reference point. A value
  // cached at the last anchored write would still read (-100, 50) here.
  ExpectNear(rt.AnchoredPosition(), {-540, 960}, "after local write");
  EXPECT_FLOAT_EQ(rt.AnchoredPosition3D().z, 5.0f);

  rt.SetAnchoredPosition3D({1, 2, 3});
  // Depth has no anchor offset and passes straight through, while x and y gain the reference
  // point: 540 + 1 and -960 + 2. Floats hold these whole numbers exactly, so the exact comparison
  // is usable.
  EXPECT_EQ(rt.GetTransform().LocalPosition(), glm::vec3(541, -958, 3));
}

TEST_F(RectLayoutTest, ElementAnchoredToAnEdgeFollowsThatEdgeWhenTheParentResizes) {
  RectTransform& bar = Child("Bar");
  bar.SetSizeDelta({400, 100});
  RectTransform& end = Child("End", &bar);
  end.SetAnchors({1, 0.5f}, {1, 0.5f});
  end.SetSizeDelta({20, 20});
  end.SetAnchoredPosition({-10, 0});
  // The bar is centred and 400 wide, so its right edge is at 540 + 200. The end's pivot is 10
  // inside that edge and its own half width adds 10 back, which gives 740.
  EXPECT_NEAR(end.CanvasBounds().max.x, 540 + 200 - 10 + 10, 1e-3f);

  bar.SetSizeDelta({800, 100});
  // Resizing the parent must leave the child's anchored position alone and change its local
  // position instead: local x goes from 200 - 10 = 190 to 400 - 10 = 390.
  ExpectNear(end.AnchoredPosition(), {-10, 0}, "anchored position kept");
  EXPECT_NEAR(end.CanvasBounds().max.x, 540 + 400 - 10 + 10, 1e-3f);
}

TEST_F(RectLayoutTest, ScaleAndRotationComeFromTheTransform) {
  RectTransform& rt = Child("Badge");
  rt.SetSizeDelta({100, 50});
  rt.GetTransform().SetLocalScale({2, 2, 1});
  // Scale works about the pivot, in the centre here, and is not part of the size delta: 100 x 50
  // at scale 2 covers 200 x 100 around (540, 960).
  UiRect b = rt.CanvasBounds();
  ExpectNear(b.min, {440, 910}, "scaled min");
  ExpectNear(b.max, {640, 1010}, "scaled max");

  rt.GetTransform().SetLocalScale({1, 1, 1});
  // The angle is in degrees. A quarter turn swaps the extents, so the bounds become 50 wide and
  // 100 high around the same centre.
  rt.GetTransform().SetLocalEulerAngles({0, 0, 90});
  b = rt.CanvasBounds();
  ExpectNear(b.min, {515, 910}, "rotated min");
  ExpectNear(b.max, {565, 1010}, "rotated max");
  // These two points tell the turned rectangle from the unturned one. Unturned, it would span x
  // 490 to 590 and y 935 to 985, so (540, 1000) would miss and (580, 960) would hit.
  EXPECT_TRUE(rt.ContainsCanvasPoint({540, 1000}));
  EXPECT_FALSE(rt.ContainsCanvasPoint({580, 960}));

  // A zero scale has no inverse, so the point can't be mapped back into local space. The hit test
  // has to answer false even for the element's own centre.
  rt.GetTransform().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(rt.ContainsCanvasPoint({540, 960})) << "a collapsed element is hit by nothing";
}

TEST_F(RectLayoutTest, RootCanvasCoversTheReferenceWhereverItsObjectHangs) {
  engine::SceneObject& pool = world.CreateObject("Pool");
  pool.GetTransform().SetPosition({100, 20, -5});
  pool.GetTransform().SetLocalScale({3, 3, 3});
  // The pool's offset and threefold scale must not leak into canvas space. The backdrop below
  // still has to measure exactly one reference area from (0, 0).
  canvas.GetTransform().SetParent(&pool.GetTransform(), false);
  RectTransform& full = Child("Backdrop");
  full.SetStretchFull();
  const UiRect b = full.CanvasBounds();
  ExpectNear(b.min, {0, 0}, "min");
  ExpectNear(b.max, {1080, 1920}, "max");
  EXPECT_EQ(canvas.GetComponent<RectTransform>()->Size(), glm::vec2(1080, 1920));
}

// The offset inside the viewport is scaled by reference size over viewport size, and y is flipped
// because window y grows downwards. For the bars at top and bottom, y is (120 + 960 - 600) / 960 x
// 1920 = 960.
TEST(CanvasMappingTest, WindowPixelsMapThroughTheLetterboxedViewport) {
  struct Case {
    const char* name;
    glm::vec4 viewport;  // x, y from top-left, w, h
    glm::vec2 window;
    glm::vec2 expect;
  };
  // Points in the bars are not clamped to the canvas: (115 - 230) / 540 x 1080 = -230.
  const Case cases[] = {
      {"exact 9:16, top-left", {0, 0, 540, 960}, {0, 0}, {0, 1920}},
      {"exact 9:16, centre", {0, 0, 540, 960}, {270, 480}, {540, 960}},
      {"exact 9:16, bottom-right", {0, 0, 540, 960}, {540, 960}, {1080, 0}},
      {"bars left and right", {230, 0, 540, 960}, {230, 960}, {0, 0}},
      {"inside the left bar", {230, 0, 540, 960}, {115, 480}, {-230, 960}},
      {"bars top and bottom", {0, 120, 540, 960}, {270, 600}, {540, 960}},
      {"double density", {0, 0, 1080, 1920}, {108, 192}, {108, 1728}},
  };
  for (const Case& c : cases) {
    ExpectNear(engine::WindowToCanvasSpace(c.window, c.viewport, {1080, 1920}), c.expect, c.name);
  }
  // Camera screen points count from the viewport's lower-left corner.
  ExpectNear(engine::ScreenToCanvasSpace({0, 0}, {230, 0, 540, 960}, {1080, 1920}), {0, 0}, "screen origin");
  // Screen points already count from the viewport and grow upwards, so neither the 120 offset nor
  // a flip applies. A factor of 2 turns (135, 720) into (270, 1440).
  ExpectNear(engine::ScreenToCanvasSpace({135, 720}, {0, 120, 540, 960}, {1080, 1920}), {270, 1440}, "screen point");
}

TEST(CanvasMappingTest, AgreesWithInputCanvasPositionInsideTheViewport) {
  engine::World world;
  engine::Input& in = engine::Input::Of(world);
  const glm::vec4 viewport{230, 0, 540, 960};
  in.SetWindow({1000, 960}, viewport);
  in.PushPointer({engine::PointerEvent::Type::Down, {400, 300}});
  // The pointer event is pushed before this tick and the position read after it. Both routes
  // should give ((400 - 230) x 2, (960 - 300) x 2) = (340, 1320).
  world.Tick(1.0 / 60);
  ExpectNear(engine::WindowToCanvasSpace({400, 300}, viewport, {1080, 1920}), in.PointerCanvasPos(), "same point");
}

}  // namespace
