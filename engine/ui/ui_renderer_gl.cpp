/*
 * Turns the UI of a world into GL draw calls. The Impl constructor compiles the shaders and
 * creates the vertex array, the buffers and one shared texture; Draw then builds a draw list on
 * the CPU, uploads new glyphs, streams the geometry and issues one draw call per visible command.
 * Colours are premultiplied throughout, and the blend function and fragment shader both rely on
 * that. The free functions at the end drive a single lazily created renderer, and all but the
 * statistics getters need a current GL context.
 */
#include "engine/ui/ui_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/icon_atlas.h"
#include "engine/ui/text_mesher.h"
#include "engine/ui/ttf_rasterizer.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Width and height of the shared texture in pixels. The texture storage, the mesher and the draw
// context all take this value, so their coordinates agree.
constexpr int kAtlasSize = 2048;

// Has no version line because Create puts one in front. Pixels map to clip space: in a 540 wide
// framebuffer x = 270 gives 270 / 540 * 2 - 1 = 0, the centre. y needs no flip, since both spaces
// grow upwards.
const char* kVertex = R"(
in vec2 a_pos;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_framebuffer;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_framebuffer * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_straight_alpha;
out vec4 frag_color;
void main() {
  vec4 t = texture(u_texture, v_uv);
  if (u_straight_alpha == 1) t.rgb *= t.a;
  frag_color = t * v_color;
}
)";

// Returns 0 on failure, after logging at most 1023 characters of the driver's message. The caller
// owns the returned shader.
GLuint Compile(GLenum type, const std::string& source) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[1024] = {};
    glGetShaderInfoLog(s, sizeof(info), nullptr, info);
    Log::ErrorF("UI shader did not compile: {}", info);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

struct UiRenderer::Impl {
  bool ok = false;
  GLuint program = 0;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ebo = 0;
  GLuint atlas = 0;
  GLint u_framebuffer = -1;
  GLint u_texture = -1;
  GLint u_straight = -1;
  // Bytes allocated on the GPU, not bytes in use. Zero makes the first Stream with data allocate.
  std::size_t vbo_capacity = 0;
  std::size_t ebo_capacity = 0;
  IconAtlas icons;
  TtfRasterizer font;
  // Its initializer reads font and icons, so both must stay declared above it.
  TextMesher mesher{font, {kAtlasSize, kAtlasSize}, icons.Height()};
  UiDrawList list;
  UiDrawListBuilder builder;

  // Runs after every member is initialized, so Create can already read the icon pixels.
  Impl() { ok = Create(); }
  // Zero handles are skipped, so this also works when Create stopped halfway.
  ~Impl() {
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
    if (atlas) glDeleteTextures(1, &atlas);
  }

  bool Create() {
    const std::string header =
        epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, header + kVertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + kFragment);
    if (!vs || !fs) return false;
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect only at link time, so these calls must precede glLinkProgram. The
    // numbers match the attribute pointers set below.
    glBindAttribLocation(program, 0, "a_pos");
    glBindAttribLocation(program, 1, "a_uv");
    glBindAttribLocation(program, 2, "a_color");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
      char info[1024] = {};
      glGetProgramInfoLog(program, sizeof(info), nullptr, info);
      Log::ErrorF("UI shader did not link: {}", info);
      return false;
    }
    u_framebuffer = glGetUniformLocation(program, "u_framebuffer");
    u_texture = glGetUniformLocation(program, "u_texture");
    u_straight = glGetUniformLocation(program, "u_straight_alpha");

    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    // The vertex array object records this binding and the attribute pointers, so Draw only has to
    // bind the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    // Normalized: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Icons fill the rows from 0 to icons.Height(), the same height the mesher was given at
    // construction.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, icons.Width(), icons.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    icons.Pixels().data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return glGetError() == GL_NO_ERROR;
  }

  void Upload() {
    if (mesher.Uploads().empty()) return;
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const AtlasUpload& u : mesher.Uploads())
      glTexSubImage2D(GL_TEXTURE_2D, 0, u.origin.x, u.origin.y, u.size.x, u.size.y, GL_RGBA, GL_UNSIGNED_BYTE,
                      mesher.Staging().data() + u.offset);
    mesher.ClearUploads();
  }

  // Copies the whole list each frame. Buffers grow to twice the need and never shrink: 1000
  // vertices of 20 bytes need 20000, so the 65536 minimum applies; 4000 need 80000, so 160000 are
  // allocated. Reallocation keeps the buffer name, so the vertex array stays valid.
  void Stream() {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const std::size_t vbytes = list.vertices.size() * sizeof(UiVertex);
    if (vbytes > vbo_capacity) {
      vbo_capacity = std::max<std::size_t>(vbytes * 2, 64 * 1024);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbo_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    const std::size_t ibytes = list.indices.size() * sizeof(std::uint32_t);
    if (ibytes > ebo_capacity) {
      ebo_capacity = std::max<std::size_t>(ibytes * 2, 32 * 1024);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ebo_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {
  if (!impl_->ok) Log::Error("UI renderer: GL set-up failed; the UI will not be drawn");
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
UiRenderer::~UiRenderer() = default;

bool UiRenderer::Ok() const { return impl_->ok; }

void UiRenderer::Draw(World& world, glm::ivec2 framebuffer_size, glm::vec4 viewport) {
  // Reset before the early returns, so a frame that draws nothing reports zeros.
  stats_ = {};
  Impl& d = *impl_;
  if (!d.ok || framebuffer_size.x <= 0 || framebuffer_size.y <= 0) return;
  UiSystem* ui = world.GetSystem<UiSystem>();
  if (!ui) return;

  d.mesher.BeginFrame();
  UiDrawContext ctx;
  ctx.framebuffer_size = framebuffer_size;
  ctx.viewport = viewport;
  ctx.icons = &d.icons;
  ctx.atlas_size = glm::vec2(kAtlasSize);
  ctx.text = &d.mesher;
  d.builder.Build(*ui, ctx, d.list);
  // Must follow Build, which lays out the text, and precede the draw calls that sample the glyphs.
  // It also runs before the empty test, so pending glyphs are uploaded even without geometry.
  d.Upload();
  stats_.glyphs_rasterized = d.mesher.RasterizedCount();
  if (d.list.indices.empty()) return;
  d.Stream();

  // The 3D pass owns the rest of the state; keep what it expects.
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  const GLboolean cull = glIsEnabled(GL_CULL_FACE);
  const GLboolean blend = glIsEnabled(GL_BLEND);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint old_viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, old_viewport);

  // Covers the whole framebuffer rather than the letterboxed area, because vertex positions are
  // already framebuffer pixels.
  glViewport(0, 0, framebuffer_size.x, framebuffer_size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The source is already multiplied by its alpha. White at half alpha arrives as 0.5, and over a
  // background of 0.2 gives 0.5 + 0.2 * 0.5 = 0.6.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(d.program);
  glUniform2f(d.u_framebuffer, static_cast<float>(framebuffer_size.x), static_cast<float>(framebuffer_size.y));
  glUniform1i(d.u_texture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(d.vao);
  for (const UiDrawCommand& c : d.list.commands) {
    if (c.index_count == 0) continue;
    if (c.scissor) {
      // An empty clip shows nothing, and glScissor rejects negative sizes, which would leave the
      // previous box in force.
      if (c.scissor_rect.z <= 0 || c.scissor_rect.w <= 0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(c.scissor_rect.x, c.scissor_rect.y, c.scissor_rect.z, c.scissor_rect.w);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture : d.atlas);
    glUniform1i(d.u_straight, c.straight_alpha ? 1 : 0);
    // The last argument is a byte offset into the index buffer: first_index 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(c.first_index) * sizeof(std::uint32_t)));
    ++stats_.draw_calls;
    stats_.triangles += static_cast<int>(c.index_count / 3);
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glViewport(old_viewport[0], old_viewport[1], old_viewport[2], old_viewport[3]);
  // Depth test and culling were switched off and blending on, so each needs at most one call to
  // undo. The scissor test depends on the last command, so both cases are set.
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
  if (scissor) {
    glEnable(GL_SCISSOR_TEST);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

namespace {
// A renderer whose set-up failed stays here too, so DrawUi does not retry until ShutdownUi has
// run.
std::unique_ptr<UiRenderer>& Instance() {
  static std::unique_ptr<UiRenderer> r;
  return r;
}
}  // namespace

void DrawUi(World& world, glm::ivec2 framebuffer_size, glm::vec4 viewport) {
  auto& r = Instance();
  if (!r) r = std::make_unique<UiRenderer>();
  r->Draw(world, framebuffer_size, viewport);
}

// Deletes the GL objects through the Impl destructor. A later DrawUi creates a new renderer.
void ShutdownUi() { Instance().reset(); }

// Gives zeros while no renderer exists. Otherwise the reference points into the renderer: the next
// DrawUi overwrites it and ShutdownUi invalidates it.
const UiRenderStats& LastUiStats() {
  static const UiRenderStats none;
  return Instance() ? Instance()->Stats() : none;
}

}  // namespace engine
