// Opens a real (hidden) window, draws a small scene and checks the frame.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_host.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const RgbaImage& img, int x, int y_from_top) {
  const std::uint8_t* p = img.Pixel(x, y_from_top);
  return {p[0], p[1], p[2]};
}

void ExpectColor(const RgbaImage& img, int x, int y, Rgb want, int tol, const char* what) {
  const Rgb got = At(img, x, y);
  EXPECT_NEAR(got.r, want.r, tol) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.g, want.g, tol) << what << " at " << x << "," << y;
  EXPECT_NEAR(got.b, want.b, tol) << what << " at " << x << "," << y;
}

class RenderSmoke : public ::testing::TestWithParam<bool> {};

TEST_P(RenderSmoke, SkyBoxesEffectsTextAndUiReachTheScreenshot) {
  const bool gles = GetParam();
  World world;
  SdlHost host;
  WindowOptions opts;
  opts.hidden = true;
  opts.gles = gles;
  opts.vsync = false;
  if (!host.Open(opts)) GTEST_SKIP() << "no display or no " << (gles ? "GLES 3.0" : "GL 3.3") << " context";
  ASSERT_EQ(host.FramebufferSize(), glm::ivec2(540, 960));
  auto& renderer = world.AddSystem(std::make_unique<Renderer>(host, world));

  RenderSettings& rs = RenderSettings::Current();
  rs.sky_top_color = {0.2f, 0.4f, 0.8f, 1.0f};
  rs.sky_bottom_color = {0.9f, 0.6f, 0.3f, 1.0f};
  rs.ambient_light = {0.45f, 0.45f, 0.45f, 1.0f};
  rs.fog = false;

  auto& cam_obj = world.CreateObject("Main Camera");
  cam_obj.SetTag("MainCamera");
  cam_obj.GetTransform().SetPosition({0, 0, -10});
  cam_obj.AddComponent<Camera>();

  // An unlit red box in the middle: its pixels are exactly its colour.
  auto unlit = std::make_shared<Material>("Red", ShaderKind::Unlit);
  unlit->SetColor({1, 0, 0, 1});
  auto& red = world.CreateObject("red");
  red.GetTransform().SetLocalScale({2, 2, 2});
  red.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box), unlit);

  // Lit boxes sharing mesh and shader: one instanced draw between them.
  auto lit = std::make_shared<Material>("Theme");
  lit->SetColor({0, 0, 1, 1});
  for (int i = 0; i < 3; ++i) {
    auto& o = world.CreateObject("lit");
    o.GetTransform().SetPosition({-1.5f + 1.5f * float(i), -3.0f, 0.0f});
    auto* r = o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box), lit);
    if (i == 2) r->SetOverrideColor({0, 1, 0, 1});
  }

  // A mesh broken by editing (vertices cut, indices left pointing past
  // them) is skipped with a log line instead of reaching the GPU.
  LogCapture log;
  auto broken = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::Box));
  broken->SetName("broken");
  broken->EditPositions().resize(3);
  broken->EditNormals().resize(3);
  broken->SetUvs({});
  world.CreateObject("broken").AddComponent<MeshRenderer>(broken, unlit);

  auto& fx_obj = world.CreateObject("fx");
  fx_obj.GetTransform().SetPosition({0, 3, 0});
  ParticleSettings ps;
  ps.bursts = {{0.0f, 20}};
  ps.start_lifetime = {5, 5};
  ps.start_speed = {0.5f, 1.0f};
  ps.start_size = {0.4f, 0.4f};
  ps.start_color = {1, 1, 0, 1};
  auto* fx = fx_obj.AddComponent<ParticleEffect>(ps);
  fx->Play();

  auto& trail_obj = world.CreateObject("trail");
  trail_obj.GetTransform().SetPosition({2.5f, 0, 0});
  trail_obj.AddComponent<TrailRenderer>()->min_vertex_distance = 0.01f;

  auto& label = world.CreateObject("label");
  label.GetTransform().SetPosition({0, 5, 0});
  auto* text = label.AddComponent<TextMesh>("第 1 关");
  text->SetFontSize(48.0f);
  text->SetCharacterSize(0.3f);

  // The UI hook draws last, over the game: a green square bottom left.
  int ui_calls = 0;
  glm::ivec4 ui_viewport{};
  renderer.SetUiPass([&](glm::ivec2, glm::ivec4 viewport) {
    ++ui_calls;
    ui_viewport = viewport;
    glScissor(viewport.x, viewport.y, 20, 20);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  });

  for (int f = 0; f < 5; ++f) {
    host.PumpEvents(world);
    trail_obj.GetTransform().SetPosition({2.5f, 0.3f * float(f), 0});
    world.Tick(1.0 / 60.0);
  }
  EXPECT_EQ(ui_calls, 5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Renderer: mesh 'broken' has arrays of different lengths or indices"));
  EXPECT_EQ(ui_viewport, glm::ivec4(0, 0, 540, 960));

  const RenderStats& stats = renderer.LastFrameStats();
  // sky + unlit box + lit boxes + trail + particles + text (not the broken mesh)
  EXPECT_EQ(stats.draw_calls, 6);
  EXPECT_EQ(stats.instances, 4);
  EXPECT_GT(stats.triangles, 4 * 12);

  const std::string path = std::string(KESTO_SMOKE_OUT_DIR) + (gles ? "/render_gles.png" : "/render_gl.png");
  ASSERT_TRUE(host.SaveScreenshot(path));
  RgbaImage img;
  ASSERT_TRUE(ReadPng(path, img));
  ASSERT_EQ(img.width, 540);
  ASSERT_EQ(img.height, 960);

  std::set<std::uint32_t> colours;
  for (int y = 0; y < img.height; y += 7)
    for (int x = 0; x < img.width; x += 7) colours.insert(img.At(x, y));
  EXPECT_GT(colours.size(), 20u) << "frame looks blank";

  ExpectColor(img, 270, 480, {255, 0, 0}, 2, "unlit box");
  ExpectColor(img, 530, 1, {51, 102, 204}, 3, "sky top");
  ExpectColor(img, 530, 958, {230, 153, 76}, 3, "sky bottom");
  ExpectColor(img, 5, 955, {0, 255, 0}, 0, "UI pass");
  // The lit blue box's face towards the camera: ambient 0.45 plus the
  // default sun (0.7) at cos 0.5. Drawing its back face instead (wrong
  // winding) would leave ambient only.
  const glm::vec3 lit_centre = cam_obj.GetComponent<Camera>()->WorldToScreenPoint({-1.5f, -3.0f, -0.5f});
  const int lx = int(lit_centre.x), ly = 960 - int(lit_centre.y);
  ExpectColor(img, lx, ly, {0, 0, int(255 * (0.45f + 0.7f * 0.5f))}, 6, "lit box front face");
  const Rgb override_box = At(img, int(cam_obj.GetComponent<Camera>()->WorldToScreenPoint({1.5f, -3, -0.5f}).x), ly);
  EXPECT_GT(override_box.g, 150) << "property block colour";
  EXPECT_LT(override_box.b, 20);

  // Text: some pixels near the label are white-ish glyph coverage.
  const glm::vec3 label_px = cam_obj.GetComponent<Camera>()->WorldToScreenPoint({0, 5, 0});
  int bright = 0;
  for (int dy = -15; dy <= 15; ++dy)
    for (int dx = -60; dx <= 60; ++dx) {
      const Rgb p = At(img, int(label_px.x) + dx, 960 - int(label_px.y) + dy);
      if (p.r > 240 && p.g > 240 && p.b > 240) ++bright;
    }
  EXPECT_GT(bright, 30) << "world text";

  // A wide window letterboxes the 9:16 game area between black bars, and
  // input learns the new area.
  host.Resize({800, 960});
  host.PumpEvents(world);
  world.Tick(1.0 / 60.0);
  if (host.Size() == glm::ivec2(800, 960)) {
    EXPECT_EQ(host.Viewport(), glm::ivec4(130, 0, 540, 960));
    EXPECT_EQ(Input::Of(world).Viewport(), glm::vec4(130, 0, 540, 960));
    const RgbaImage wide = host.ReadFrame();
    ASSERT_EQ(wide.width, 800);
    EXPECT_EQ(wide.At(60, 480), 0x000000FFu) << "left bar";
    EXPECT_EQ(wide.At(740, 480), 0x000000FFu) << "right bar";
    ExpectColor(wide, 400, 480, {255, 0, 0}, 2, "unlit box, centred in the game area");
    ExpectColor(wide, 660, 1, {51, 102, 204}, 3, "sky top inside the area");
  } else {
    ADD_FAILURE() << "window did not resize: " << host.Size().x << "x" << host.Size().y;
  }

  world.Destroy(cam_obj);
  world.Tick(1.0 / 60.0);
  EXPECT_EQ(renderer.LastFrameStats().draw_calls, 0);  // no camera, nothing but black
  const RgbaImage empty = host.ReadFrame();
  EXPECT_EQ(empty.At(270, 480), 0x000000FFu);
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderSmoke, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Gles3" : "Gl33"; });

}  // namespace
}  // namespace engine
