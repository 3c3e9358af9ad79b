// The game in a window: SDL for the window, input and GL context, the
// forward renderer, the UI pass and OpenAL sound.
#include <chrono>
#include <memory>
#include <thread>

#include "app/host.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/openal_backend.h"
#include "engine/core/frame_rate.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sdl_host.h"
#include "engine/ui/ui_renderer.h"
#include "platform/bridge/desktop_host.h"

namespace app {

int RunWindowed(const Options& options) {
  engine::SdlHost window;
  engine::WindowOptions wo;
  wo.size = {options.width, options.height};
  // Headless runs that want a screenshot draw offscreen in a hidden window.
  wo.hidden = options.headless;
  if (!window.Open(wo)) return -1;

  Host host(options);
  host.onWorldCreated = [&window](engine::World& world) {
    auto& renderer = world.AddSystem(std::make_unique<engine::Renderer>(window, world));
    renderer.SetUiPass([&world](glm::ivec2 fb, glm::ivec4 vp) {
      // The renderer speaks GL's bottom-left viewport; the UI wants top-left.
      const glm::vec4 top_left(vp.x, fb.y - (vp.y + vp.w), vp.z, vp.w);
      engine::DrawUi(world, fb, top_left);
    });
    auto backend = engine::CreateOpenAlBackend();
    if (!backend) engine::Log::Warning("No sound device; playing silently");
    world.AddSystem(std::make_unique<engine::AudioSystem>(std::move(backend)));
  };
  if (!host.Start()) {
    host.Shutdown();
    return 2;
  }
  engine::World& world = host.World();
  // A vibration of the phone is a rumble where a game controller has one.
  platform::bridge::DesktopHost::SetRumble([&window] { window.Rumble(100); });
  bool screenshot_written = false;
  engine::FramePacer pacer;
  const auto clock_start = std::chrono::steady_clock::now();
  while (!host.ShouldStop()) {
    window.PumpEvents(world);
    if (host.ShouldStop()) break;
    const double real = window.FrameSeconds();
    host.Frame(options.fixed_frame_time || options.headless ? options.frame_time : real);
    if (!options.screenshot.empty() && world.GetTime().frame_count == options.screenshot_frame) {
      screenshot_written = window.SaveScreenshot(options.screenshot);
      if (screenshot_written) engine::Log::InfoF("Screenshot written to {}", options.screenshot);
    }
    window.Present();
    // Vsync alone would follow the display (120 or 144 Hz on some); the
    // game runs at its target rate whatever the screen does. A hidden
    // headless window (screenshots) runs flat out on its fixed frame time.
    if (options.headless) continue;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - clock_start).count();
    const double wait = pacer.WaitAfterFrame(now, engine::Application::TargetFrameRate());
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  const int game_exit = world.ExitCode();
  platform::bridge::DesktopHost::SetRumble(nullptr);
  engine::ShutdownUi();
  host.Shutdown();
  window.Close();
  if (game_exit != 0) return game_exit;
  if (!options.screenshot.empty() && !screenshot_written) {
    engine::Log::ErrorF("The screenshot {} was not written (frame {})", options.screenshot, options.screenshot_frame);
    return 1;
  }
  return 0;
}

}  // namespace app
