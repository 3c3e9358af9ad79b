// Building the UI's draw list for 20 open screens: batches (draw calls),
// triangles and heap allocations per frame once steady, as counters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesher.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_object.h"
#include "engine/ui/ui_system.h"

namespace {

// Glyph boxes: the layout and batching are those of the real font.
class BoxFont final : public engine::GlyphRasterizer {
 public:
  FontMetrics Metrics(int px) override { return {px * 0.8f, px * 1.2f}; }
  // Every character gives the same solid square, so the text needs no font file: at 48 px the
  // advance is 48, the vertical bearing is 38 (38.4 cut to an int) and the coverage holds 48 x 48
  // = 2304 values.
  bool Render(char32_t, int px, engine::FontStyle, GlyphBitmap& out) override {
    out.advance = static_cast<float>(px);
    out.size = {px, px};
    out.bearing = {0, static_cast<int>(px * 0.8f)};
    out.coverage.assign(static_cast<std::size_t>(px * px), 255);
    return true;
  }
};

// Both anchors sit at the parent's {0, 0} corner, so size and position are plain units that don't
// depend on the parent's size.
engine::RectTransform& Element(engine::World& w, engine::Transform& parent, glm::vec2 at, glm::vec2 size) {
  engine::RectTransform& rt = engine::CreateUiObject(w, "E", &parent);
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(at);
  return rt;
}

// One screen holds 13 images and 7 texts: the panel and its title, then six buttons of a
// background, a coin and a label each.
void BuildScreen(engine::World& w, int i) {
  engine::Canvas& c = engine::CreateCanvas(w, "Screen" + std::to_string(i), i);
  c.Object().AddComponent<engine::CanvasGroup>()->SetAlpha(0.9f);
  engine::RectTransform& panel = Element(w, c.GetTransform(), {540, 960}, {900, 1400});
  panel.Object().AddComponent<engine::Image>()->SetSprite("rounded");
  auto* title = Element(w, panel.GetTransform(), {450, 1300}, {800, 120}).Object().AddComponent<engine::Text>();
  title->SetText("关卡 " + std::to_string(i + 1) + " 完成");
  title->SetFontSize(80);
  for (int k = 0; k < 6; ++k) {
    // k runs through a grid of three columns and two rows: k = 4 gives column 1, row 1, so the
    // button lands at {450, 600}.
    engine::RectTransform& b =
        Element(w, panel.GetTransform(), {150.0f + 300.0f * (k % 3), 300.0f + 300.0f * (k / 3)}, {260, 200});
    b.Object().AddComponent<engine::Image>()->SetColor({0.2f, 0.7f, 0.3f, 1});
    b.Object().AddComponent<engine::Button>();
    Element(w, b.GetTransform(), {60, 100}, {80, 80}).Object().AddComponent<engine::Image>()->SetSprite("coin");
    auto* t = Element(w, b.GetTransform(), {170, 100}, {140, 80}).Object().AddComponent<engine::Text>();
    // The colour tag makes each label go through rich text; k = 4 shows +500.
    t->SetText("<color=#FFD700>+" + std::to_string(100 * (k + 1)) + "</color>");
    t->SetFontSize(48);
  }
}

void BM_UiDrawList20Screens(benchmark::State& state) {
  engine::World world;
  engine::UiSystem& ui = engine::UiSystem::Of(world);
  for (int i = 0; i < 20; ++i) BuildScreen(world, i);
  BoxFont font;
  engine::TextMesher mesher(font, {2048, 2048}, 384);
  engine::UiDrawContext ctx;
  ctx.atlas_size = {2048, 2048};
  ctx.text = &mesher;
  engine::UiDrawListBuilder builder;
  engine::UiDrawList list;
  // These untimed frames make the same calls in the same order as the timed ones, so first-use
  // work such as filling the glyph atlas is done before measuring.
  for (int warm = 0; warm < 3; ++warm) {
    mesher.BeginFrame();
    builder.Build(ui, ctx, list);
    mesher.ClearUploads();
  }
  // Read after the warm-up, so what those frames allocated stays out of the per-frame figure.
  const long long before = bench_alloc::allocations.load();
  long long frames = 0;
  for (auto _ : state) {
    mesher.BeginFrame();
    builder.Build(ui, ctx, list);
    mesher.ClearUploads();
    benchmark::DoNotOptimize(list.vertices.data());
    ++frames;
  }
  long long triangles = 0;
  // The list still holds the last timed frame; three indices make one triangle.
  for (const auto& c : list.commands) triangles += c.index_count / 3;
  state.counters["draw_calls"] = static_cast<double>(list.commands.size());
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["allocs_per_frame"] = bench_alloc::PerIteration(before, frames);
}
BENCHMARK(BM_UiDrawList20Screens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
