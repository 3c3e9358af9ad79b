// Horizontal scroll views over a row of tiles: normalised position, the row
// layout that sizes the content, dragging, spring-back and glide.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

// The members initialise in the order they are written, and later ones use earlier ones: the view
// needs the screen, the scroll component needs the view, and the row needs the content. Reordering
// them would read references that are not bound yet.
class ScrollViewTest : public kesto_test::UiTest {
 protected:
  engine::Canvas& screen = MakeCanvas("Shop", 0);
  // A viewport 800 wide centred on the canvas (x 140..940).
  engine::RectTransform& view = Box("View", screen, {540, 960}, {800, 300});
  engine::ScrollView& scroll = *view.Object().AddComponent<engine::ScrollView>();
  engine::RectTransform& content = engine::CreateUiObject(world, "Content", &view.GetTransform());
  engine::HorizontalLayout& row = *content.Object().AddComponent<engine::HorizontalLayout>();
  // Plain pointers in creation order, so the index is also the tile's place in the row.
  std::vector<engine::RectTransform*> tiles;

  void SetUp() override {
    view.Object().AddComponent<engine::RectMask>();
    // Content pinned to the viewport's left edge, full height.
    content.SetAnchors({0, 0}, {0, 1});
    // With the pivot on the left edge, a change of width moves the right edge alone. The anchors
    // coincide in x, so the width is the size delta itself, while the height follows the view.
    content.SetPivot({0, 0.5f});
    content.SetSizeDelta({0, 0});
    content.SetAnchoredPosition({0, 0});
    row.SetSpacing(20);
    row.SetPadding({30, 30, 0, 0});
    // Lets the row write the content's width from its tiles. The scroll range in these tests is
    // derived from that width.
    row.SetFitWidth(true);
    scroll.SetContent(&content);
    for (int i = 0; i < 10; ++i) AddTile();
  }
  // Adds a tile without running the layout, so the content's width is out of date until the row is
  // applied, directly or through the scroll view.
  engine::RectTransform& AddTile() {
    engine::RectTransform& t = engine::CreateUiObject(world, "Tile", &content.GetTransform());
    t.SetSizeDelta({200, 250});
    t.Object().AddComponent<engine::Image>();
    tiles.push_back(&t);
    return t;
  }
  // Canvas x of the content's left edge: 140 at rest, and smaller as the row scrolls towards its
  // end.
  float ContentLeft() { return content.CanvasBounds().min.x; }
};

TEST_F(ScrollViewTest, RowPlacesTilesInOrderAndSizesTheContent) {
  row.Apply();
  // 30 + 10 x 200 + 9 x 20 + 30
  EXPECT_FLOAT_EQ(content.Rect().Width(), 2240);
  for (int i = 0; i < 10; ++i) {
    const engine::UiRect b = tiles[i]->CanvasBounds();
    // The step is 200 for a tile plus 20 spacing, so tile 9 starts at 170 + 1980 = 2150.
    EXPECT_FLOAT_EQ(b.min.x, 140 + 30 + 220.0f * i) << i;
    EXPECT_FLOAT_EQ(b.Center().y, 960) << i;  // middle alignment
  }
  // Inactive tiles leave no gap.
  tiles[0]->Object().SetActive(false);
  // No frame is stepped here, so the layout is run by hand. Nine tiles and eight gaps remain: 30 +
  // 1800 + 160 + 30 = 2020, and tile 1 takes over the first place at 170.
  row.Apply();
  EXPECT_FLOAT_EQ(content.Rect().Width(), 2020);
  EXPECT_FLOAT_EQ(tiles[1]->CanvasBounds().min.x, 170);
}

TEST_F(ScrollViewTest, NormalisedPositionMapsTheContentsEnds) {
  struct Case {
    float set;
    float expect_left;  // content's left edge on the canvas
    float expect_read;
  };
  // Content 2240 wide in an 800 view: 1440 hidden.
  const Case cases[] = {{0, 140, 0}, {1, 140 - 1440, 1}, {0.5f, 140 - 720, 0.5f}, {1.5f, 140 - 1440, 1}, {-2, 140, 0}};
  for (const Case& c : cases) {
    // The row was not applied beforehand, so the setter itself has to bring the layout up to date.
    // The left edge is 140 minus the position times 1440, with positions outside 0 to 1 clamped:
    // 0.5 gives -580, and 1.5 ends at -1300 like 1.
    scroll.SetHorizontalNormalizedPosition(c.set);
    EXPECT_NEAR(ContentLeft(), c.expect_left, 1e-2f) << c.set;
    EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), c.expect_read, 1e-4f) << c.set;
  }
}

TEST_F(ScrollViewTest, SettingThePositionRightAfterAddingTilesUsesTheNewWidth) {
  scroll.SetHorizontalNormalizedPosition(1);
  for (int i = 0; i < 5; ++i) AddTile();  // 5 x 220 more
  // Fifteen tiles make the content 3340 wide, which leaves 3340 - 800 = 2540 hidden. With the old
  // width the content would stop at 1440, short of the new end.
  scroll.SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(ContentLeft(), 140 - 2540, 1e-2f);
}

TEST_F(ScrollViewTest, ContentNarrowerThanTheViewDoesNotMove) {
  for (int i = 2; i < 10; ++i) tiles[i]->Object().SetActive(false);
  row.Apply();  // 30 + 200 + 20 + 200 + 30 = 480
  // The hidden width would be 480 - 800 = -320. It has to count as no range at all, otherwise the
  // content would shift right or the position would be divided by a meaningless width.
  scroll.SetHorizontalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(ContentLeft(), 140);
  EXPECT_FLOAT_EQ(scroll.HorizontalNormalizedPosition(), 0);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentAndTakesThePressFromATile) {
  int clicks = 0;
  auto* button = tiles[1]->Object().AddComponent<engine::Button>();
  button->onClick.Add(this, [&clicks] { ++clicks; });
  row.Apply();
  // Taken after the layout ran, since before it the tile has no settled place. The centre is at
  // 170 + 220 + 100 = 490.
  const glm::vec2 on_tile = tiles[1]->CanvasBounds().Center();
  Down(on_tile);
  // A step with the finger still makes the button take the press first, so the test covers the
  // scroll view taking over a press that is already held.
  Step();
  EXPECT_TRUE(button->IsPressed());
  Move(on_tile - glm::vec2(300, 0));
  Step();
  EXPECT_TRUE(scroll.Dragging());
  EXPECT_FALSE(button->IsPressed()) << "the drag released the tile";
  // The content follows the finger by the full 300, with no part of the way lost to the distance
  // that starts a drag.
  EXPECT_NEAR(ContentLeft(), 140 - 300, 1e-2f);
  Up(on_tile - glm::vec2(300, 0));
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(scroll.Dragging());

  // A short wobble stays a tap.
  const glm::vec2 tile2 = tiles[2]->CanvasBounds().Center();
  Down(tile2);
  Move(tile2 + glm::vec2(8, 0));
  Up(tile2 + glm::vec2(8, 0));
  Step();
  EXPECT_EQ(clicks, 0) << "tile 2 has no button";
  const glm::vec2 tile1 = tiles[1]->CanvasBounds().Center();
  Down(tile1);
  // Eight units are too short to start a drag, so the button keeps the press and its click counts.
  Move(tile1 + glm::vec2(8, 0));
  Up(tile1 + glm::vec2(8, 0));
  Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollViewTest, PulledPastTheEdgeItSpringsBack) {
  row.Apply();
  // With inertia off, the motion after release is the spring alone and not a glide left over from
  // the pull.
  scroll.SetInertia(false);
  const glm::vec2 start{300, 960};
  Down(start);
  Step();
  Move(start + glm::vec2(400, 0));  // pulls the left end inwards
  Step();
  // Measured while the finger is still down. The content is already at its left end, so it has to
  // give way, but by less than the 400 the finger moved.
  const float pulled = ContentLeft();
  EXPECT_GT(pulled, 140);
  EXPECT_LT(pulled, 140 + 400) << "rubber band resists";
  Up(start + glm::vec2(400, 0));
  StepSeconds(1.0);
  EXPECT_NEAR(ContentLeft(), 140, 0.5f);
  EXPECT_NEAR(scroll.HorizontalNormalizedPosition(), 0, 1e-4f);

  // The same pull in clamped mode must show no movement even while the finger is held, so the
  // check comes before the release.
  scroll.SetMovement(engine::ScrollView::Movement::Clamped);
  Down(start);
  Move(start + glm::vec2(400, 0));
  Step();
  EXPECT_FLOAT_EQ(ContentLeft(), 140) << "clamped content never leaves the range";
  Up(start + glm::vec2(400, 0));
  Step();
}

TEST_F(ScrollViewTest, AFlingGlidesOnAndSlowsToAStop) {
  row.Apply();
  glm::vec2 p{800, 960};
  Down(p);
  Step();
  // A step follows every move, so the scroll view sees six frames of steady motion, 240 units in
  // all, from which a release speed can come.
  for (int i = 0; i < 6; ++i) {
    p.x -= 40;
    Move(p);
    Step();
  }
  Up(p);
  Step();
  const float released = ContentLeft();
  // Negative x means the content is travelling left, the way the finger went.
  EXPECT_LT(scroll.Velocity().x, 0.0f);
  StepSeconds(0.5);
  const float later = ContentLeft();
  EXPECT_LT(later, released - 10) << "keeps moving after release";
  StepSeconds(5.0);
  // The comparison is exact: the slowing must end at zero and not shrink for ever, or the row
  // would creep on through the ten steps below.
  EXPECT_EQ(scroll.Velocity().x, 0.0f);
  const float rest = ContentLeft();
  Step(10);
  EXPECT_FLOAT_EQ(ContentLeft(), rest);
  // The right-hand limit is 140 - 1440 = -1300, with half a unit allowed.
  EXPECT_GE(rest, 140 - 1440 - 0.5f) << "stays within the content";
}

}  // namespace
