// The draw list: order, batching, group alpha, masks, fills, letterboxing,
// and the text mesher's caching of glyphs and layouts.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/icon_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesher.h"
#include "engine/ui/ui_draw_list.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::UiDrawList;

// Glyph boxes as wide as half the pixel size, as tall as the size.
class BoxFont final : public engine::GlyphRasterizer {
 public:
  // Two line measures scale with the pixel size, so expected positions need no real font: at 20 px
  // they are 16 and 24.
  FontMetrics Metrics(int px) override { return {px * 0.8f, px * 1.2f}; }
  bool Render(char32_t cp, int px, engine::FontStyle, GlyphBitmap& out) override {
    // Counts calls, not distinct glyphs, so a glyph fetched from a cache leaves it unchanged. It
    // is raised before the space check, which is why a space counts as a render too.
    ++renders;
    out.advance = px * 0.5f;
    // A space succeeds with an empty bitmap but still has an advance: the text moves on by half
    // the size, and nothing is there to draw.
    if (cp == U' ') {
      out.size = {0, 0};
      out.coverage.clear();
      return true;
    }
    // Integer halves: at 20 px the box is 10 x 20 and the coverage holds 200 bytes of 255. The
    // coverage length must stay equal to width times height.
    out.size = {px / 2, px};
    out.bearing = {0, static_cast<int>(px * 0.8f)};
    out.coverage.assign(static_cast<std::size_t>(out.size.x * out.size.y), 255);
    return true;
  }
  int renders = 0;
};

// Shared setup for the draw list tests: a test arranges the UI, adjusts ctx, calls Build() and
// reads list. The builder and list live as long as the test, so a second Build() replaces the
// earlier result and shows what is carried over between frames.
class DrawListTest : public kesto_test::UiTest {
 protected:
  engine::UiDrawContext ctx;
  engine::UiDrawListBuilder builder;
  UiDrawList list;
  void SetUp() override { ctx.atlas_size = {2048, 2048}; }
  void Build() { builder.Build(ui, ctx, list); }
  // Bounds of the vertices of quad i (4 vertices each) in framebuffer pixels.
  engine::UiRect QuadBounds(std::size_t i) const {
    // Both corners start at the quad's first vertex, so the result does not depend on the order of
    // the four. It holds only for lists made of plain quads; the radial fill test has to scan the
    // vertices itself. The index is not checked, so assert the vertex count first.
    engine::UiRect r{list.vertices[i * 4].pos, list.vertices[i * 4].pos};
    for (std::size_t k = i * 4; k < i * 4 + 4; ++k) {
      r.min = glm::min(r.min, list.vertices[k].pos);
      r.max = glm::max(r.max, list.vertices[k].pos);
    }
    return r;
  }
  engine::Image& ImageBox(const char* name, engine::Transform& parent, glm::vec2 c, glm::vec2 s, glm::vec4 color) {
    // Box() already attaches an Image, so it is fetched here, not added. The centre is given in
    // the parent's space: {200, 200} in a 400 x 400 parent is its middle.
    auto& img = *Box(name, parent, c, s).Object().GetComponent<engine::Image>();
    img.SetColor(color);
    return img;
  }
};

TEST_F(DrawListTest, CanvasesInSortOrderParentsUnderChildrenInOneBatch) {
  // Created in the reverse of the expected drawing order, so only the sort value can put the red
  // and green quads before the blue one.
  engine::Canvas& top = MakeCanvas("Top", 3);
  engine::Canvas& bottom = MakeCanvas("Bottom", 1);
  ImageBox("T", top.GetTransform(), {540, 960}, {100, 100}, {0, 0, 1, 1});
  engine::Image& parent = ImageBox("P", bottom.GetTransform(), {540, 960}, {400, 400}, {1, 0, 0, 1});
  ImageBox("C", parent.GetTransform(), {200, 200}, {200, 200}, {0, 1, 0, 1});
  Build();
  ASSERT_EQ(list.vertices.size(), 12u);
  EXPECT_EQ(list.vertices[0].color, glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(list.vertices[4].color, glm::u8vec4(0, 255, 0, 255));
  EXPECT_EQ(list.vertices[8].color, glm::u8vec4(0, 0, 255, 255));
  // Three quads with six indices each make 18. They share one texture and have no mask, so nothing
  // forces a second command.
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].index_count, 18u);
  // 1080 x 1920 onto 540 x 960: half size, y up.
  const engine::UiRect b = QuadBounds(0);
  // The centre 540, 960 maps to 270, 480 and the 400-unit side to 200 pixels, giving 170..370
  // across and 380..580 up.
  EXPECT_EQ(b.min, glm::vec2(170, 380));
  EXPECT_EQ(b.max, glm::vec2(370, 580));
}

TEST_F(DrawListTest, GroupAlphaPremultipliesAndAnInvisibleGroupDrawsNothing) {
  engine::Canvas& c = MakeCanvas("Screen", 0);
  engine::Image& panel = ImageBox("Panel", c.GetTransform(), {540, 960}, {400, 400}, {1, 1, 1, 0.5f});
  ImageBox("Child", panel.GetTransform(), {200, 200}, {100, 100}, {1, 0, 0, 1});
  auto* group = c.Object().AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0.5f);
  panel.Object().AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  Build();
  ASSERT_EQ(list.vertices.size(), 8u);
  // The panel's own 0.5 times both groups' 0.5 is 0.125, and 0.125 x 255 rounds to 32. White is
  // multiplied by the same alpha, so the four channels match.
  EXPECT_EQ(list.vertices[0].color, glm::u8vec4(32, 32, 32, 32));  // 0.5 x 0.25
  // The child takes the groups' 0.25 but not the 0.5 in its parent image's colour: 0.25 x 255
  // rounds to 64.
  EXPECT_EQ(list.vertices[4].color, glm::u8vec4(64, 0, 0, 64));    // 0.25
  // One zero factor at the root makes the product zero for the panel and child alike, and the
  // builder then leaves their quads out instead of emitting transparent ones.
  group->SetAlpha(0.0f);
  Build();
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(DrawListTest, MasksClipTheirSubtreeAndRawTexturesBreakTheBatch) {
  engine::Canvas& c = MakeCanvas("Shop", 0);
  engine::Image& view = ImageBox("View", c.GetTransform(), {540, 960}, {800, 300}, {1, 1, 1, 1});
  view.Object().AddComponent<engine::RectMask>();
  // The tile spans 0..200 by 25..275 inside the 800 x 300 view, so nothing is really cut off. Its
  // scissor comes from having a masked ancestor, not from overlapping the edge.
  ImageBox("Tile", view.GetTransform(), {100, 150}, {200, 250}, {1, 0, 0, 1});
  engine::RectTransform& video = Box("Video", c.GetTransform(), {540, 300}, {400, 300});
  // Box() adds an Image; with it left on, the video would also draw an ordinary quad and the
  // command count would change.
  video.Object().GetComponent<engine::Image>()->SetEnabled(false);
  video.Object().AddComponent<engine::RawImage>()->SetTextureId(7);
  ImageBox("After", c.GetTransform(), {540, 1700}, {100, 100}, {0, 1, 0, 1});
  Build();
  // The batch breaks where the scissor starts, where the raw texture starts and where it ends:
  // view, tile, video, after. The last quad cannot join the first command, although both are
  // unmasked and use texture 0, without changing the drawing order.
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_FALSE(list.commands[0].scissor);  // the view itself
  EXPECT_TRUE(list.commands[1].scissor);   // its tile
  // The layout is x, y, width, height. The view spans 140..940 by 810..1110 in canvas units, which
  // halves to 70..470 by 405..555.
  EXPECT_EQ(list.commands[1].scissor_rect, glm::ivec4(70, 405, 400, 150));
  EXPECT_EQ(list.commands[2].texture, 7u);
  EXPECT_TRUE(list.commands[2].straight_alpha);
  EXPECT_EQ(list.commands[3].texture, 0u);
  EXPECT_FALSE(list.commands[3].scissor);
  EXPECT_EQ(list.commands[3].index_count, 6u);
}

TEST_F(DrawListTest, FillsCutTheQuadOrSweepAFan) {
  engine::Canvas& c = MakeCanvas("Hud", 0);
  engine::Image& bar = ImageBox("Bar", c.GetTransform(), {540, 960}, {800, 100}, {1, 1, 1, 1});
  bar.SetType(engine::Image::Type::Filled);
  bar.SetFillAmount(0.25f);
  bar.SetFillOrigin(engine::Image::kOriginRight);
  Build();
  engine::UiRect b = QuadBounds(0);
  EXPECT_FLOAT_EQ(b.min.x, 370);  // right quarter of 70..470
  EXPECT_FLOAT_EQ(b.max.x, 470);

  // An amount of zero yields no quad at all, not one of zero width.
  bar.SetFillAmount(0.0f);
  Build();
  EXPECT_TRUE(list.vertices.empty());

  // Half a clockwise sweep from the bottom covers the left half.
  bar.SetFillMethod(engine::Image::FillMethod::Radial360);
  bar.SetFillOrigin(engine::Image::kOrigin360Bottom);
  bar.SetFillAmount(0.5f);
  Build();
  ASSERT_GE(list.vertices.size(), 4u);
  // A swept fill has no fixed vertex count, so the extent is taken over the whole list instead of
  // through QuadBounds().
  float min_x = 1e9f, max_x = -1e9f;
  for (const auto& v : list.vertices) {
    min_x = std::min(min_x, v.pos.x);
    max_x = std::max(max_x, v.pos.x);
  }
  EXPECT_FLOAT_EQ(min_x, 70);
  // The bar runs from 70 to 470, so its middle is 270: the swept half must stop there, within a
  // thousandth of a pixel.
  EXPECT_NEAR(max_x, 270, 1e-3f);
  // A fan of n vertices has n - 2 triangles with three indices each; 6 vertices would give 12
  // indices.
  EXPECT_EQ(list.indices.size(), (list.vertices.size() - 2) * 3);
}

TEST_F(DrawListTest, TheCanvasFollowsTheLetterboxedViewport) {
  engine::Canvas& c = MakeCanvas("Full", 0);
  engine::RectTransform& full = engine::CreateUiObject(world, "Backdrop", &c.GetTransform());
  full.SetStretchFull();
  full.Object().AddComponent<engine::Image>();
  ctx.framebuffer_size = {1000, 1100};
  // The image is 540 x 960 in a 1000 x 1100 framebuffer, which leaves 230 on the left and right
  // and 70 above and below. The stretched backdrop must fill the image and stay off the bars.
  ctx.viewport = {230, 70, 540, 960};  // bars on every side
  Build();
  const engine::UiRect b = QuadBounds(0);
  EXPECT_EQ(b.min, glm::vec2(230, 70));  // 1100 - 70 - 960 from the bottom
  // The far corner is the offset plus the size: 230 + 540 and 70 + 960.
  EXPECT_EQ(b.max, glm::vec2(770, 1030));
}

TEST_F(DrawListTest, UnknownSpritesAreLoggedOnceAndDrawnPlain) {
  const engine::IconAtlas icons;
  ctx.icons = &icons;
  engine::Canvas& c = MakeCanvas("Icons", 0);
  ImageBox("A", c.GetTransform(), {200, 200}, {100, 100}, {1, 1, 1, 1}).SetSprite("NoSuchIcon");
  ImageBox("B", c.GetTransform(), {400, 200}, {100, 100}, {1, 1, 1, 1}).SetSprite("coin");
  Build();
  // The same unknown name is met again here; the single log line below shows that the second build
  // stays quiet, and that "coin" was not reported.
  Build();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("NoSuchIcon"), std::string::npos);
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.vertices[0].uv, list.vertices[2].uv) << "a plain quad samples one white texel";
  EXPECT_NE(list.vertices[4].uv, list.vertices[6].uv);
}

TEST_F(DrawListTest, SlicedPanelsKeepTheirCornersAndShadowsDrawUnderneath) {
  const engine::IconAtlas icons;
  ctx.icons = &icons;
  engine::Canvas& c = MakeCanvas("Panel", 0);
  engine::Image& panel = ImageBox("P", c.GetTransform(), {540, 960}, {400, 100}, {1, 1, 1, 1});
  panel.SetSprite("rounded");
  panel.SetType(engine::Image::Type::Sliced);
  Build();
  // A sliced image is a grid of three by three quads. The checks below rely on quad 0 being a
  // corner and quad 4 the middle.
  ASSERT_EQ(list.vertices.size(), 9u * 4u);
  const int border = icons.Find("rounded")->border.x;
  const engine::UiRect corner = QuadBounds(0);
  EXPECT_FLOAT_EQ(corner.Width(), border * 0.5f) << "a corner keeps its size (half on a 540-wide screen)";
  EXPECT_FLOAT_EQ(corner.Height(), border * 0.5f);
  EXPECT_FLOAT_EQ(QuadBounds(4).Width(), (400 - 2 * border) * 0.5f) << "the middle stretches";

  // Smaller than both borders: they shrink and the middle disappears.
  panel.GetComponent<engine::RectTransform>()->SetSizeDelta({20, 20});
  Build();
  // The 20-unit panel is 10 pixels wide on screen, shared by two borders of 5. With no middle row
  // or column left, only the four corner quads remain.
  EXPECT_EQ(list.vertices.size(), 4u * 4u);
  EXPECT_FLOAT_EQ(QuadBounds(0).Width(), 5.0f);

  // An outline draws four offset copies in its colour, then the panel.
  panel.SetType(engine::Image::Type::Simple);
  panel.SetColor({1, 1, 1, 0.5f});
  auto* outline = panel.Object().AddComponent<engine::Outline>();
  outline->SetEffectColor({1, 0, 0, 1});
  outline->SetEffectDistance({4, 4});
  Build();
  ASSERT_EQ(list.vertices.size(), 5u * 4u);
  // The outline is opaque red, but the panel's alpha of 0.5 multiplies it, giving 128 in both red
  // and alpha.
  EXPECT_EQ(list.vertices[0].color, glm::u8vec4(128, 0, 0, 128)) << "faded with the graphic";
  // The panel follows four copies of four vertices, so its first vertex is 16 and it is quad 4.
  EXPECT_EQ(list.vertices[16].color, glm::u8vec4(128, 128, 128, 128));
  const glm::vec2 main_centre = QuadBounds(4).Center();
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec2 d = QuadBounds(i).Center() - main_centre;
    // The distance of 4 units halves to 2 pixels. Each copy is shifted on both axes, so the copies
    // sit diagonally from the panel.
    EXPECT_FLOAT_EQ(std::abs(d.x), 2.0f) << i;
    EXPECT_FLOAT_EQ(std::abs(d.y), 2.0f) << i;
  }
}

class TextMesherTest : public DrawListTest {
 protected:
  BoxFont font;
  // Built from font, so font must stay declared above it: members are initialised in declaration
  // order.
  engine::TextMesher mesher{font, {2048, 2048}, 256};
  engine::Text* text = nullptr;
  void SetUp() override {
    DrawListTest::SetUp();
    ctx.text = &mesher;
    engine::Canvas& c = MakeCanvas("Hud", 0);
    text = Box("Score", c.GetTransform(), {540, 960}, {800, 200}).Object().AddComponent<engine::Text>();
    // With the image off, the vertices in the list belong to glyphs only, which lets the tests
    // count four per visible character.
    text->Object().GetComponent<engine::Image>()->SetEnabled(false);
    // 40 units are 20 pixels on the half-size screen, so BoxFont makes glyphs of 10 x 20.
    text->SetFontSize(40);
  }
  // Runs one text frame in the order the mesher needs: begin, build, then drop the pending
  // uploads, since no renderer takes them here. It drives only the member mesher; a test with its
  // own mesher must call BeginFrame() on that one.
  void Frame() {
    mesher.BeginFrame();
    Build();
    mesher.ClearUploads();
  }
};

TEST_F(TextMesherTest, ASteadyFrameNeitherLaysOutNorRasterises) {
  text->SetText("<color=#FF0000>AB</color>BA A");
  Frame();
  EXPECT_EQ(font.renders, 3) << "A, B and the space, once each";
  EXPECT_EQ(list.vertices.size(), 5u * 4u) << "no quad for the space";
  EXPECT_EQ(list.vertices[0].color, glm::u8vec4(255, 0, 0, 255));
  // Vertex 8 opens the third quad, the B after the closing tag, so the tag's red must have ended.
  EXPECT_EQ(list.vertices[8].color, glm::u8vec4(255, 255, 255, 255));
  const int layouts = mesher.LayoutCount();
  Frame();
  Frame();
  EXPECT_EQ(font.renders, 3);
  EXPECT_EQ(mesher.LayoutCount(), layouts);

  // A fade changes colours, not the layout; the tagged run fades too.
  text->SetColor({1, 1, 1, 0.5f});
  Frame();
  EXPECT_EQ(mesher.LayoutCount(), layouts);
  // The tag replaces the text's colour but not its alpha: red at 0.5 becomes 128 in red and alpha.
  EXPECT_EQ(list.vertices[0].color, glm::u8vec4(128, 0, 0, 128));

  text->SetText("ABC");
  Frame();
  // New text costs exactly one layout, while the glyphs of A and B are reused from the earlier
  // string.
  EXPECT_EQ(mesher.LayoutCount(), layouts + 1);
  EXPECT_EQ(font.renders, 4) << "only C is new";
}

TEST_F(TextMesherTest, AFullAtlasIsEmptiedAndRefilledWithoutLosingText) {
  engine::TextMesher small{font, {32, 32}, 0};  // room for two 10 x 20 glyphs
  ctx.text = &small;
  text->SetText("ABCDEFGH");
  small.BeginFrame();
  Build();
  EXPECT_EQ(list.vertices.size(), 2u * 4u) << "what fit is drawn";
  // The screen changes; the next frame starts from an empty atlas and the
  // new text is complete, even though its glyphs were seen before.
  text->SetText("GH");
  // Read after the frame that overflowed, so the difference checked below counts only the reset
  // made for the next frame.
  const auto generation = small.Generation();
  small.BeginFrame();
  Build();
  EXPECT_EQ(small.Generation(), generation + 1);
  EXPECT_EQ(list.vertices.size(), 2u * 4u);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_NE(log.Lines().back().text.find("glyph atlas full"), std::string::npos);
  small.BeginFrame();
  Build();
  EXPECT_EQ(small.Generation(), generation + 1) << "no more churn once it fits";
}

TEST(IconAtlasTest, EveryIconIsPaintedAndFoundByName) {
  engine::IconAtlas atlas;
  for (std::string_view name : engine::IconAtlas::Names()) {
    const engine::SpriteFrame* f = atlas.Find(name);
    // Stops the test here, because the frame is dereferenced below.
    ASSERT_NE(f, nullptr) << name;
    int opaque = 0;
    for (int y = 0; y < f->size.y; ++y)
      for (int x = 0; x < f->size.x; ++x) opaque += atlas.PixelAt(*f, x, y).a > 128;
    if (name == "empty") {
      EXPECT_EQ(opaque, 0);
    } else {
      EXPECT_GT(opaque, 500) << name;
    }
    EXPECT_EQ(atlas.PixelAt(*f, 0, 0).a, 0) << name << ": cells keep a clear margin";
  }
  // Compares pointers: both names must lead to the same frame, not merely to equal ones.
  EXPECT_EQ(atlas.Find("EmptyIcon"), atlas.Find("empty"));
  EXPECT_EQ(atlas.Find("nothing"), nullptr);
  const glm::u8vec4 gold = atlas.PixelAt(*atlas.Find("coin"), 40, 64);
  // Full alpha with strong red and weak blue is enough to tell gold; the limits leave room for
  // changes of shade.
  EXPECT_EQ(gold.a, 255);
  EXPECT_GT(gold.r, 200);
  EXPECT_LT(gold.b, 100);
}

}  // namespace
