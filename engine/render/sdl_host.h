#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core (or OpenGL ES
// 3.0) context, its events turned into engine input, and the frame image.
//
// Typical host loop:
//
//   engine::SdlHost host;
//   if (!host.Open({})) { /* no display: run headless instead */ }
//   world.AddSystem(std::make_unique<engine::Renderer>(host, world));
//   while (!world.QuitRequested()) {
//     host.PumpEvents(world);           // input, focus, pause, close
//     world.Tick(host.FrameSeconds());  // the renderer draws in the render phase
//     if (world.GetTime().frame_count == screenshot_frame) host.SaveScreenshot(path);
//     host.Present();
//   }
//
// The game always draws into an offscreen framebuffer the size of the
// window's drawable, which Present copies to the window. That is what makes
// screenshots work the same in a visible window, a hidden one (offscreen
// runs under Xvfb) and on high-DPI screens.
//
// Events: the left mouse button is the finger (pointer down, move and up in
// window pixels), Escape or the Android back key is Key::Back, Space, Return
// and the arrows their keys; losing and regaining keyboard focus calls
// World::SetFocus(false / true); minimising or going to the background calls
// World::SetPaused(true), coming back SetPaused(false); closing the window
// calls World::Quit(). The game area is letterboxed to 9:16 and handed to
// Input::SetWindow on every pump.
//
// The renderer may outlive the host (or a Close): it then draws nothing and
// skips freeing GL objects that went with the context.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/png_image.h"

namespace engine {

class World;

// Shared with users of the context so they can tell whether it still exists
// without touching the host.
struct GlContextToken {
  bool open = false;
  std::uint64_t generation = 0;  // bumped by every Open
};

struct WindowOptions {
  std::string title = "kesto";
  glm::ivec2 size{540, 960};
  bool resizable = true;
  // Never shown: frames still render into the offscreen framebuffer
  // (screenshots, smoke tests, benchmarks).
  bool hidden = false;
  bool vsync = true;
  // An OpenGL ES 3.0 context instead of OpenGL 3.3 core.
  bool gles = false;
  // Multisampling of the game's framebuffer (0 for none); falls back to none
  // when the driver refuses.
  int msaa_samples = 4;
};

class SdlHost {
 public:
  SdlHost();
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Opens the window and the GL context. False, with a log line saying why
  // (no display, no GL 3.3 / ES 3.0), leaving nothing open.
  bool Open(const WindowOptions& options);
  void Close();
  bool IsOpen() const;
  // Bumped by every Open; GL objects made under another generation are gone.
  std::uint64_t ContextGeneration() const;
  std::shared_ptr<const GlContextToken> ContextToken() const;

  // Handles every pending SDL event (see the top of this file).
  void PumpEvents(World& world);
  // Copies the frame to the window and swaps buffers.
  void Present();
  // Writes the frame rendered last as a PNG (before or after Present: the
  // frame stays until the next one starts).
  bool SaveScreenshot(const std::string& path);
  // The frame rendered last, top row first, opaque; empty when nothing is open.
  RgbaImage ReadFrame();

  // Asks for a new window size (window pixels); the game area follows.
  void Resize(glm::ivec2 size);
  // Window size in window pixels (input coordinates).
  glm::ivec2 Size() const;
  // Drawable size in framebuffer pixels (larger on high-DPI screens).
  glm::ivec2 FramebufferSize() const;
  // The 9:16 game area in window pixels, x and y from the top left.
  glm::ivec4 Viewport() const;
  // The same area in framebuffer pixels, GL convention (y from the bottom).
  glm::ivec4 FramebufferViewport() const;
  // Seconds since the previous call (the first call returns 1/60), capped
  // at a quarter second so a stall does not fling the game forward.
  double FrameSeconds();
  bool IsGles() const;
  // A short rumble of the first game controller that offers one; nothing
  // without a controller. The controller subsystem starts on first use.
  void Rumble(int milliseconds);

  // ---- For the renderer
  // Binds the game's framebuffer (re-sized to the drawable when the window
  // changed) and clears it, bars included, to black.
  void BeginFrame();
  // The framebuffer the game draws into (GL name).
  unsigned SceneFramebuffer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
