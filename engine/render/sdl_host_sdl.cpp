/*
 * Runs the desktop window: it opens an SDL window with a GL context, feeds SDL events to the
 * engine, and shows or reads back frames drawn offscreen. A frame starts in BeginFrame, which
 * binds and clears the draw framebuffer. Present or ReadFrame then resolves it to a single-sample
 * framebuffer, which is copied to the window or into an image. State lives in Impl, where a null
 * context means closed, and the frame methods then return without touching GL. GL objects belong
 * to the context made by Open, so Close frees them before deleting it and marks the shared token
 * closed.
 */
#include "engine/render/sdl_host.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/viewport.h"

namespace engine {

namespace {

// Returns false and leaves out unset for a key the engine has no use for, so the result must be
// tested before out is read.
bool MapKey(SDL_Keycode code, Key& out) {
  switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: out = Key::Back; return true;
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::Enter; return true;
    case SDLK_LEFT: out = Key::Left; return true;
    case SDLK_RIGHT: out = Key::Right; return true;
    case SDLK_UP: out = Key::Up; return true;
    case SDLK_DOWN: out = Key::Down; return true;
    default: return false;
  }
}

// Counts across all hosts in the process and starts at 1. A host's generation of 0 therefore means
// that no context exists, and two contexts don't share a number.
std::uint64_t NextGeneration() {
  static std::uint64_t g = 0;
  return ++g;
}

}  // namespace

struct SdlHost::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool gles = false;
  int samples = 0;
  std::uint64_t generation = 0;
  // Made once and kept through Close and a later Open, so a holder sees open turn true again after
  // a reopen. It must compare generation as well to know whether its GL objects survived.
  std::shared_ptr<GlContextToken> token = std::make_shared<GlContextToken>();
  // Game framebuffer (multisampled when samples > 0) and the single-sample
  // one it resolves into; they are the same when there is no multisampling.
  GLuint draw_fbo = 0, draw_color = 0, draw_depth = 0;
  GLuint resolve_fbo = 0, resolve_color = 0;
  // Size the targets were allocated with, {0, 0} when there are none. BeginFrame and Present
  // compare it with the drawable to notice a resize.
  glm::ivec2 fbo_size{0, 0};
  // The count asked for, whereas samples is the count in use, possibly lower or 0. Rebuilds start
  // from the request again.
  int samples_wanted_ = 0;
  // Set by BeginFrame and cleared by the first Resolve of that frame.
  bool needs_resolve = false;
  // True between a Down that was sent and its Up, so that the input gets one Up for each press.
  bool pointer_held = false;
  bool has_focus = true;
  bool paused = false;
  // Performance counter at the last FrameSeconds or Open; 0 means that neither has happened yet.
  std::uint64_t last_counter = 0;
  SDL_GameController* controller = nullptr;
  bool controllers_started = false;

  // Needs the context current. Without multisampling resolve_fbo holds the same name as draw_fbo,
  // hence the check that keeps one framebuffer from being deleted twice. Zeroing the names makes a
  // second call do nothing.
  void DeleteTargets() {
    if (resolve_fbo && resolve_fbo != draw_fbo) glDeleteFramebuffers(1, &resolve_fbo);
    if (draw_fbo) glDeleteFramebuffers(1, &draw_fbo);
    GLuint rbs[] = {draw_color, draw_depth, resolve_color};
    for (GLuint rb : rbs)
      if (rb) glDeleteRenderbuffers(1, &rb);
    draw_fbo = draw_color = draw_depth = resolve_fbo = resolve_color = 0;
    fbo_size = {0, 0};
  }

  // Replaces the targets and leaves framebuffer 0 bound, so a caller that wants to draw must bind
  // draw_fbo afterwards. Returns false when even the plain framebuffer is incomplete.
  bool MakeTargets(glm::ivec2 size, int want_samples) {
    DeleteTargets();
    // A framebuffer with a zero-sized attachment is incomplete, and a drawable can report 0 x 0.
    size = glm::max(size, glm::ivec2(1));
    // Builds one framebuffer with s samples, 0 meaning plain storage. Colour and depth share s
    // because attachments with different sample counts make a framebuffer incomplete. The resolve
    // target passes no depth, as only colour is copied out of it.
    auto make = [&](int s, GLuint& fbo, GLuint& color, GLuint* depth) {
      glGenFramebuffers(1, &fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glGenRenderbuffers(1, &color);
      glBindRenderbuffer(GL_RENDERBUFFER, color);
      if (s > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, size.x, size.y);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
      if (depth) {
        glGenRenderbuffers(1, depth);
        glBindRenderbuffer(GL_RENDERBUFFER, *depth);
        if (s > 0)
          glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, size.x, size.y);
        else
          glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *depth);
      }
      return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    };
    bool ok = true;
    if (want_samples > 0) {
      GLint max_samples = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
      // Asking for more than the driver's limit is an error, so 16 wanted with a limit of 8 gives
      // 8, and a limit of 0 takes the fallback below.
      const int s = std::min(want_samples, int(max_samples));
      if (s > 0 && make(s, draw_fbo, draw_color, &draw_depth) && make(0, resolve_fbo, resolve_color, nullptr)) {
        samples = s;
      } else {
        Log::Warning("Window: multisampled framebuffer refused; drawing without multisampling");
        // The attempt may have created some objects already; make would overwrite their names and
        // leak them.
        DeleteTargets();
        want_samples = 0;
      }
    }
    if (want_samples == 0) {
      samples = 0;
      ok = make(0, draw_fbo, draw_color, &draw_depth);
      // Sharing the name lets readers use resolve_fbo whether or not there is multisampling.
      resolve_fbo = draw_fbo;
      if (!ok) Log::Error("Window: the game framebuffer is incomplete; nothing will draw");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Recorded on failure too, so BeginFrame does not rebuild the same size on each frame.
    fbo_size = size;
    return ok;
  }

  glm::ivec2 Drawable() const {
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return {w, h};
  }
  glm::ivec2 WindowSize() const {
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    return {w, h};
  }

  // Averages the samples into resolve_fbo, once per frame: a screenshot followed by Present
  // resolves only in the first. With multisampling, anything drawn after that stays out of the
  // picture until the next BeginFrame. Changes the framebuffer bindings.
  void Resolve() {
    if (!needs_resolve) return;
    needs_resolve = false;
    if (samples == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo);
    glBlitFramebuffer(0, 0, fbo_size.x, fbo_size.y, 0, 0, fbo_size.x, fbo_size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
};

SdlHost::SdlHost() : impl_(std::make_unique<Impl>()) {}
SdlHost::~SdlHost() { Close(); }

// SDL counts subsystem starts, so each failure after the first must undo this one: directly while
// there is no context, through Close once there is.
bool SdlHost::Open(const WindowOptions& options) {
  Close();
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::ErrorF("Window: no video ({})", SDL_GetError());
    return false;
  }
  // The mouse is the finger: no synthetic touches from it, and touches
  // already arrive as mouse events.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  const glm::ivec2 size = glm::max(options.size, glm::ivec2(1));

  // Desktop GL 3.3 core first (unless ES is asked for), then the other.
  for (int attempt = 0; attempt < 2 && !m.context; ++attempt) {
    // With options.gles false the attempts give desktop, then ES; with true, ES, then desktop.
    // IsGles reports what was obtained, which may differ from the request.
    const bool gles = (attempt == 0) == options.gles;
    // SDL reads these attributes when it creates the window as well as the context, so they are
    // set first and the window is made anew for each attempt.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the game's framebuffer has its own depth
    m.window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!m.window) {
      Log::ErrorF("Window: cannot create the window ({})", SDL_GetError());
      break;
    }
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) {
      Log::WarningF("Window: no {} context ({})", gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", SDL_GetError());
      SDL_DestroyWindow(m.window);
      m.window = nullptr;
      continue;
    }
    m.gles = gles;
  }
  if (!m.context) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  m.generation = NextGeneration();
  m.token->open = true;
  m.token->generation = m.generation;
  Log::InfoF("Window: {} x {}, {} ({})", size.x, size.y, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (!m.MakeTargets(m.Drawable(), std::max(0, options.msaa_samples))) {
    Close();
    return false;
  }
  // Keeps the request rather than the granted count, for the rebuild after a resize.
  m.samples_wanted_ = std::max(0, options.msaa_samples);
  m.last_counter = SDL_GetPerformanceCounter();
  return true;
}

void SdlHost::Rumble(int milliseconds) {
  Impl& m = *impl_;
  // Set before the attempt, so a failed start is not repeated on each call; Close clears it.
  if (!m.controllers_started) {
    m.controllers_started = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  }
  // An unplugged controller keeps its handle, which would block the search below for another one.
  if (m.controller && !SDL_GameControllerGetAttached(m.controller)) {
    SDL_GameControllerClose(m.controller);
    m.controller = nullptr;
  }
  for (int i = 0; !m.controller && i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) m.controller = SDL_GameControllerOpen(i);
  // Negative durations become 0, since the cast to unsigned would turn -1 into weeks of rumble.
  if (m.controller)
    SDL_GameControllerRumble(m.controller, 0xC000, 0xC000, static_cast<Uint32>(std::max(0, milliseconds)));
}

// Each step checks its own handle, so this also works on a closed or half-opened host. The order
// matters: GL objects, then context, then window, then the subsystems.
void SdlHost::Close() {
  Impl& m = *impl_;
  if (m.controller) {
    SDL_GameControllerClose(m.controller);
    m.controller = nullptr;
  }
  if (m.controllers_started) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m.controllers_started = false;
  }
  if (m.context) {
    // GL deletes act on the current context, which may by now belong to another host.
    SDL_GL_MakeCurrent(m.window, m.context);
    m.DeleteTargets();
    SDL_GL_DeleteContext(m.context);
    m.context = nullptr;
  }
  if (m.window) {
    SDL_DestroyWindow(m.window);
    m.window = nullptr;
    // Tied to the window so that it balances the start in Open exactly once.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  m.generation = 0;
  m.token->open = false;
}

bool SdlHost::IsOpen() const { return impl_->context != nullptr; }
std::uint64_t SdlHost::ContextGeneration() const { return impl_->generation; }
std::shared_ptr<const GlContextToken> SdlHost::ContextToken() const { return impl_->token; }
bool SdlHost::IsGles() const { return impl_->gles; }

void SdlHost::Resize(glm::ivec2 size) {
  if (!impl_->window) return;
  size = glm::max(size, glm::ivec2(1));
  SDL_SetWindowSize(impl_->window, size.x, size.y);
}

// These sizes and areas are computed on each call, not cached, so they follow a resize at once;
// without a window both sizes are 0 x 0.
glm::ivec2 SdlHost::Size() const { return impl_->WindowSize(); }
glm::ivec2 SdlHost::FramebufferSize() const { return impl_->Drawable(); }
glm::ivec4 SdlHost::Viewport() const { return LetterboxViewport(Size()); }
glm::ivec4 SdlHost::FramebufferViewport() const { return ToFramebufferViewport(Viewport(), Size(), FramebufferSize()); }
unsigned SdlHost::SceneFramebuffer() const { return impl_->draw_fbo; }

double SdlHost::FrameSeconds() {
  Impl& m = *impl_;
  const std::uint64_t now = SDL_GetPerformanceCounter();
  if (m.last_counter == 0) {
    m.last_counter = now;
    return 1.0 / 60.0;
  }
  const double dt = double(now - m.last_counter) / double(SDL_GetPerformanceFrequency());
  m.last_counter = now;
  // A two-second stall yields 0.25.
  return std::clamp(dt, 0.0, 0.25);
}

void SdlHost::PumpEvents(World& world) {
  Impl& m = *impl_;
  Input& input = Input::Of(world);
  // Passes on changes only, so repeated window events do not reach the world twice. set_paused
  // does the same, which matters as minimising and going to the background can both ask for a
  // pause.
  auto set_focus = [&](bool focus) {
    if (focus == m.has_focus) return;
    m.has_focus = focus;
    world.SetFocus(focus);
  };
  auto set_paused = [&](bool paused) {
    if (paused == m.paused) return;
    m.paused = paused;
    world.SetPaused(paused);
  };
  // Does nothing unless a press is held, so the real button release that follows a focus loss does
  // not send a second Up.
  auto release_pointer = [&](glm::vec2 at) {
    if (!m.pointer_held) return;
    m.pointer_held = false;
    input.PushPointer({PointerEvent::Type::Up, at});
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: world.Quit(); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          m.pointer_held = true;
          input.PushPointer({PointerEvent::Type::Down, {float(e.button.x), float(e.button.y)}});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) release_pointer({float(e.button.x), float(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        input.PushPointer({PointerEvent::Type::Move, {float(e.motion.x), float(e.motion.y)}});
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Key key;
        // Auto-repeat is dropped, so holding a key gives one press and one release.
        if (e.key.repeat == 0 && MapKey(e.key.keysym.sym, key)) input.PushKey(key, e.type == SDL_KEYDOWN);
        break;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED: set_focus(true); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            // A drag that leaves with the focus would otherwise stay held.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            // Comes before set_focus so that the Up is queued before the world hears of the loss.
            release_pointer({float(x), float(y)});
            set_focus(false);
            break;
          }
          case SDL_WINDOWEVENT_MINIMIZED: set_paused(true); break;
          case SDL_WINDOWEVENT_RESTORED: set_paused(false); break;
          case SDL_WINDOWEVENT_CLOSE: world.Quit(); break;
          default: break;
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND: set_paused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: set_paused(false); break;
      default: break;
    }
  }
  // After the queue is drained, so a resize handled in this pump is already included.
  const glm::ivec4 v = Viewport();
  input.SetWindow(Size(), glm::vec4(v));
}

void SdlHost::BeginFrame() {
  Impl& m = *impl_;
  if (!m.context) return;
  // Clamped like in MakeTargets; otherwise a 0 x 0 drawable would never equal the 1 x 1 targets
  // and they would be rebuilt each frame.
  const glm::ivec2 d = glm::max(m.Drawable(), glm::ivec2(1));
  if (d != m.fbo_size) m.MakeTargets(d, m.samples_wanted_);
  glBindFramebuffer(GL_FRAMEBUFFER, m.draw_fbo);
  glViewport(0, 0, m.fbo_size.x, m.fbo_size.y);
  // glClear obeys the scissor box and the write masks, so settings left from the last frame would
  // leave parts uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  m.needs_resolve = true;
}

RgbaImage SdlHost::ReadFrame() {
  Impl& m = *impl_;
  RgbaImage img;
  if (!m.context || m.fbo_size.x <= 0) return img;
  m.Resolve();
  img.width = m.fbo_size.x;
  img.height = m.fbo_size.y;
  std::vector<std::uint8_t> rows(std::size_t(img.width) * img.height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolve_fbo);
  // Rows must come without padding, because the buffer holds exactly width * 4 bytes for each.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows run bottom up.
  img.pixels.resize(rows.size());
  const std::size_t stride = std::size_t(img.width) * 4;
  // With a height of 960, output row 0 comes from GL row 959 and row 959 from GL row 0.
  for (int y = 0; y < img.height; ++y)
    std::copy_n(&rows[std::size_t(img.height - 1 - y) * stride], stride, &img.pixels[std::size_t(y) * stride]);
  // The window shows no transparency; what blending left in alpha is noise.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool SdlHost::SaveScreenshot(const std::string& path) {
  if (!IsOpen()) {
    Log::ErrorF("Screenshot '{}': no window is open", path);
    return false;
  }
  const RgbaImage img = ReadFrame();
  if (!WritePng(path, img)) return false;
  Log::InfoF("Screenshot written: {} ({} x {})", path, img.width, img.height);
  return true;
}

void SdlHost::Present() {
  Impl& m = *impl_;
  if (!m.context) return;
  // The window is fed from resolve_fbo, which holds an old picture until this runs when
  // multisampling is on.
  m.Resolve();
  const glm::ivec2 d = m.Drawable();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolve_fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  // Compared with the size now, not the one at BeginFrame; equal sizes make the blit a one-to-one
  // copy.
  if (m.fbo_size == d) {
    glBlitFramebuffer(0, 0, d.x, d.y, 0, 0, d.x, d.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  } else {
    // Resized since the frame was drawn: black until the next frame.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(m.window);
}

}  // namespace engine
