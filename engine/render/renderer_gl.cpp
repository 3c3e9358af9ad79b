/*
 * Draws a world through OpenGL, one camera after another, and keeps the GL objects this needs. The
 * constructor records the context generation and has Gpu build its programs and buffers; from then
 * on OnRender and the destructor touch GL only while ContextUsable agrees. For each camera
 * OnRender clears, draws the batches planned by BuildRenderList, then streams trails and particles
 * and draws text, adding to one set of counters. Upload and UploadText copy a mesh or text to the
 * GPU when its version changes, and Evict drops copies that have gone unused. GL state carries
 * over from one step to the next, so the order of binds and switches matters throughout.
 */
#include "engine/render/renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_settings.h"
#include "engine/render/sdl_host.h"
#include "engine/render/shaders_gl.h"
#include "engine/render/text_raster.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

constexpr int kMeshKinds = 5;  // Lit, Unlit, Water, Sky, Gradient
// Evict runs on multiples of 60 frames, so copies live somewhat longer than this. A mesh last used
// in frame 10 survives the sweep at 300, being 290 frames old, and is freed at 360.
constexpr long long kEvictAfterFrames = 300;

// The result indexes Gpu::mesh_programs, so it must stay below kMeshKinds and follow the order of
// the `defines` and `names` arrays in Init. Water gives 2, the slot Init builds with KIND_WATER.
int MeshKindIndex(ShaderKind k) {
  switch (k) {
    case ShaderKind::Lit: return 0;
    case ShaderKind::Unlit: return 1;
    case ShaderKind::Water: return 2;
    case ShaderKind::Sky: return 3;
    case ShaderKind::Gradient: return 4;
    // Meshes drawn with the particle or text kinds get the unlit look.
    case ShaderKind::Particle:
    case ShaderKind::Text: return 1;
  }
  return 0;
}

// Interleaved layout of the mesh vertex buffers. Upload describes it to GL by size and offset, so
// a field changed here needs its SetAttribPointer call changed too.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;
};

// One billboard: world position in xyz and size in w of `center_size`.
struct ParticleInstance {
  glm::vec4 center_size;
  glm::vec4 color;
};

struct TrailVertex {
  glm::vec3 position;
  glm::vec4 color;
};

// Locations shared by the mesh, particle, trail and text programs. A name the linked program lacks
// stays at -1, and GL silently ignores uniform calls on -1, so SetCommon needs no checks.
struct CommonUniforms {
  GLint view_proj = -1, camera_pos = -1, fog = -1, fog_color = -1;
  void Find(GLuint p) {
    view_proj = glGetUniformLocation(p, "u_view_proj");
    camera_pos = glGetUniformLocation(p, "u_camera_pos");
    fog = glGetUniformLocation(p, "u_fog");
    fog_color = glGetUniformLocation(p, "u_fog_color");
  }
};

struct MeshProgram {
  GLuint program = 0;
  CommonUniforms common;
  GLint light_dir = -1, light_color = -1, ambient = -1, color2 = -1;
};

// `vao` is 0 until the first successful upload. `version` is the last mesh version looked at,
// including rejected ones, and an `index_count` of 0 tells OnRender to skip the mesh.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  std::uint64_t version = 0;
  GLsizei index_count = 0;
  long long last_used = 0;
};

// The cache is keyed by TextMesh address, and a new object can land on the address of a destroyed
// one. The weak token tells the two apart without keeping the old owner alive.
struct GpuText {
  std::weak_ptr<LifeToken> token;
  std::uint64_t version = 0;
  GLuint texture = 0;
  glm::ivec2 size{0};
  long long last_used = 0;
};

// GL records the buffer bound to GL_ARRAY_BUFFER at the time of the call into the bound vertex
// array, so bind both first. `offset` is a byte offset that the API takes as a pointer. Divisor 0
// steps per vertex, 1 per instance.
void SetAttribPointer(GLuint index, GLint size, GLsizei stride, std::size_t offset, GLuint divisor) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  glVertexAttribDivisor(index, divisor);
}

// Grows a streaming buffer to hold `bytes` and fills it; allocation happens
// only when it grows.
void Stream(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  // Leaves the buffer bound. Growth at least doubles: from 1000 bytes, a need of 1100 gives 2000
  // and a need of 5000 gives 5000. The old contents are lost, which is fine because the data is
  // written again from the start. The buffer keeps its name, so vertex arrays that point at it
  // stay valid.
  glBindBuffer(target, buffer);
  if (bytes > capacity) {
    capacity = std::max(bytes, capacity * 2);
    glBufferData(target, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}

}  // namespace

struct Renderer::Gpu {
  // 0 means that no context was open at construction; ContextUsable then refuses all drawing.
  std::uint64_t generation = 0;
  bool gles = false;
  std::array<MeshProgram, kMeshKinds> mesh_programs{};
  GLuint sky_program = 0;
  GLint sky_top = -1, sky_bottom = -1, sky_viewport = -1;
  GLuint particle_program = 0;
  CommonUniforms particle_common;
  GLint particle_right = -1, particle_up = -1;
  GLuint trail_program = 0;
  CommonUniforms trail_common;
  GLuint text_program = 0;
  CommonUniforms text_common;
  GLint text_model = -1, text_color = -1, text_glyphs = -1;

  GLuint empty_vao = 0;
  GLuint instance_vbo = 0;
  std::size_t instance_capacity = 0;
  GLuint particle_vao = 0, particle_quad = 0, particle_vbo = 0;
  std::size_t particle_capacity = 0;
  GLuint trail_vao = 0, trail_vbo = 0;
  std::size_t trail_capacity = 0;
  GLuint text_vao = 0, text_quad = 0;

  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<const TextMesh*, GpuText> texts;
  WorldTextRasterizer raster;
  AlphaImage glyphs;
  // The vectors from here on are scratch space, cleared or resized before use, so their capacity
  // carries over between frames.
  std::vector<Vertex> vertex_scratch;
  std::array<std::vector<ParticleInstance>, 2> particles;  // alpha blended, additive
  std::vector<TrailVertex> trail_vertices;
  std::vector<std::pair<glm::vec3, float>> trail_path;  // position, age 0..1
  long long frame = 0;
  int gl_errors_logged = 0;

  // Must run with the context current. A program that fails to build stays 0 and makes the result
  // false, but setup goes on: the draw code tests for 0 and leaves out just that kind of surface.
  bool Init(bool is_gles) {
    gles = is_gles;
    const char* defines[kMeshKinds] = {"#define KIND_LIT 1\n", "#define KIND_UNLIT 1\n", "#define KIND_WATER 1\n",
                                       "#define KIND_SKY 1\n", "#define KIND_GRADIENT 1\n"};
    const char* names[kMeshKinds] = {"lit", "unlit", "water", "sky mesh", "gradient"};
    bool ok = true;
    for (int i = 0; i < kMeshKinds; ++i) {
      MeshProgram& mp = mesh_programs[std::size_t(i)];
      mp.program = gl::BuildProgram(names[i], gles, defines[i], gl::kMeshVertex, gl::kMeshFragment);
      ok = ok && mp.program;
      if (!mp.program) continue;
      mp.common.Find(mp.program);
      mp.light_dir = glGetUniformLocation(mp.program, "u_light_dir");
      mp.light_color = glGetUniformLocation(mp.program, "u_light_color");
      mp.ambient = glGetUniformLocation(mp.program, "u_ambient");
      mp.color2 = glGetUniformLocation(mp.program, "u_color2");
    }
    sky_program = gl::BuildProgram("sky", gles, "", gl::kSkyVertex, gl::kSkyFragment);
    if (sky_program) {
      sky_top = glGetUniformLocation(sky_program, "u_top");
      sky_bottom = glGetUniformLocation(sky_program, "u_bottom");
      sky_viewport = glGetUniformLocation(sky_program, "u_viewport");
    }
    particle_program = gl::BuildProgram("particles", gles, "", gl::kParticleVertex, gl::kParticleFragment);
    if (particle_program) {
      particle_common.Find(particle_program);
      particle_right = glGetUniformLocation(particle_program, "u_cam_right");
      particle_up = glGetUniformLocation(particle_program, "u_cam_up");
    }
    trail_program = gl::BuildProgram("trails", gles, "", gl::kTrailVertex, gl::kTrailFragment);
    if (trail_program) trail_common.Find(trail_program);
    text_program = gl::BuildProgram("world text", gles, "", gl::kTextVertex, gl::kTextFragment);
    if (text_program) {
      text_common.Find(text_program);
      text_model = glGetUniformLocation(text_program, "u_model");
      text_color = glGetUniformLocation(text_program, "u_color");
      text_glyphs = glGetUniformLocation(text_program, "u_glyphs");
    }
    ok = ok && sky_program && particle_program && trail_program && text_program;

    // The sky triangle has no vertex attributes, yet a core profile context still needs some
    // vertex array bound in order to draw.
    glGenVertexArrays(1, &empty_vao);
    glGenBuffers(1, &instance_vbo);

    // Particles: a unit quad as a strip, plus per-particle data.
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    glGenVertexArrays(1, &particle_vao);
    glBindVertexArray(particle_vao);
    glGenBuffers(1, &particle_quad);
    glBindBuffer(GL_ARRAY_BUFFER, particle_quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    SetAttribPointer(0, 2, sizeof(glm::vec2), 0, 0);
    // The buffer has no storage yet. The attribute pointers only record its name and layout;
    // Stream allocates when there are particles to draw.
    glGenBuffers(1, &particle_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo);
    SetAttribPointer(1, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, center_size), 1);
    SetAttribPointer(2, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color), 1);

    glGenVertexArrays(1, &trail_vao);
    glBindVertexArray(trail_vao);
    glGenBuffers(1, &trail_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, trail_vbo);
    SetAttribPointer(0, 3, sizeof(TrailVertex), offsetof(TrailVertex, position), 0);
    SetAttribPointer(1, 4, sizeof(TrailVertex), offsetof(TrailVertex, color), 0);

    // Runs from 0 to 1 instead of being centred like the particle quad, so the model matrix in the
    // text pass scales the text from its corner.
    const glm::vec2 text_corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    glGenVertexArrays(1, &text_vao);
    glBindVertexArray(text_vao);
    glGenBuffers(1, &text_quad);
    glBindBuffer(GL_ARRAY_BUFFER, text_quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(text_corners), text_corners, GL_STATIC_DRAW);
    SetAttribPointer(0, 2, sizeof(glm::vec2), 0, 0);
    glBindVertexArray(0);
    return ok;
  }

  // Needs the context that made these objects. The buffer, vertex array and other handles are not
  // reset, so nothing may draw with this Gpu afterwards; the destructor is the one caller. GL
  // ignores a 0 in the delete calls, which covers texts that never got a texture.
  void Release() {
    for (auto& [id, m] : meshes) FreeMesh(m);
    meshes.clear();
    for (auto& [t, g] : texts) glDeleteTextures(1, &g.texture);
    texts.clear();
    for (auto& mp : mesh_programs)
      if (mp.program) glDeleteProgram(mp.program);
    for (GLuint p : {sky_program, particle_program, trail_program, text_program})
      if (p) glDeleteProgram(p);
    GLuint vaos[] = {empty_vao, particle_vao, trail_vao, text_vao};
    glDeleteVertexArrays(4, vaos);
    GLuint bufs[] = {instance_vbo, particle_quad, particle_vbo, trail_vbo, text_quad};
    glDeleteBuffers(5, bufs);
  }

  static void FreeMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  // Returns the GPU copy of a mesh, refreshed if the mesh changed. The pointer leads into
  // `meshes`; adding entries does not move it, but Evict may erase it, so it should not be kept
  // past the frame.
  GpuMesh* Upload(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.Id()];
    g.last_used = frame;
    // A rejected mesh that was never uploaded has no vertex array, so it passes this line and is
    // checked again on each use. The version stored on rejection limits the warning to one per
    // edit.
    if (g.vao && g.version == mesh.Version()) return &g;
    // Indices past the vertices (positions shrunk, indices not yet set again)
    // would have the GPU read outside the buffer.
    const auto& idx = mesh.Indices();
    // With 4 vertices the valid indices are 0 to 3, so a largest index of 4 is refused.
    const bool indices_fit =
        idx.empty() || *std::max_element(idx.begin(), idx.end()) < std::uint32_t(mesh.VertexCount());
    if (!mesh.IsWellFormed() || !indices_fit) {
      if (g.version != mesh.Version())
        Log::WarningF("Renderer: mesh '{}' has arrays of different lengths or indices past its vertices; not drawn",
                      mesh.Name());
      g.version = mesh.Version();
      g.index_count = 0;
      return &g;
    }
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
    }
    const std::size_t n = mesh.VertexCount();
    vertex_scratch.resize(n);
    // Optional arrays that are empty get defaults (normal up, uv zero, colour white), so one
    // vertex layout serves all meshes.
    const bool has_n = !mesh.Normals().empty(), has_uv = !mesh.Uvs().empty(), has_c = !mesh.Colors().empty();
    for (std::size_t i = 0; i < n; ++i) {
      Vertex& v = vertex_scratch[i];
      v.position = mesh.Positions()[i];
      v.normal = has_n ? mesh.Normals()[i] : glm::vec3(0, 1, 0);
      v.uv = has_uv ? mesh.Uvs()[i] : glm::vec2(0.0f);
      v.color = has_c ? mesh.Colors()[i] : glm::vec4(1.0f);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Meshes edited after their first upload are the ones edited every frame.
    const GLenum usage = g.version == 0 ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(Vertex)), vertex_scratch.data(), usage);
    SetAttribPointer(gl::kPosition, 3, sizeof(Vertex), offsetof(Vertex, position), 0);
    SetAttribPointer(gl::kNormal, 3, sizeof(Vertex), offsetof(Vertex, normal), 0);
    SetAttribPointer(gl::kUv, 2, sizeof(Vertex), offsetof(Vertex, uv), 0);
    SetAttribPointer(gl::kColor, 4, sizeof(Vertex), offsetof(Vertex, color), 0);
    // The index buffer binding is stored in the vertex array itself, so this has to happen while
    // g.vao is bound. Unbinding the array afterwards keeps later index buffer binds from changing
    // this mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.Indices().size() * sizeof(std::uint32_t)),
                 mesh.Indices().data(), usage);
    glBindVertexArray(0);
    g.version = mesh.Version();
    g.index_count = GLsizei(mesh.Indices().size());
    return &g;
  }

  // Returns null when there is no image to draw. A failure is remembered as size 0 with the new
  // version, while an older texture name is kept for the next successful upload.
  GpuText* UploadText(const TextMesh& t) {
    GpuText& g = texts[&t];
    g.last_used = frame;
    // An expired token means that the entry belonged to a destroyed text at this address; its
    // version number could match by chance, so it must not count as a hit.
    const bool same_owner = !g.token.expired() && g.token.lock() == t.LifeTokenPtr();
    // Same text as last time: reuse the image, or the failure (no retry every frame).
    if (same_owner && g.version == t.Version()) return g.texture && g.size.x > 0 ? &g : nullptr;
    g.token = t.LifeTokenPtr();
    g.version = t.Version();
    if (!raster.Render(t.Text(), int(std::lround(t.FontSize())), t.GetAlignment(), t.LineSpacing(), glyphs)) {
      g.size = {0, 0};
      return nullptr;
    }
    if (!g.texture) glGenTextures(1, &g.texture);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // Rows are one byte per pixel without padding. With GL's default alignment of 4, a row 5
    // pixels wide would be read as 8 bytes, which slants the image and runs past the buffer.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.width, glyphs.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 glyphs.pixels.data());
    // The default minifying filter expects mipmaps; none are uploaded, so without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    g.size = {glyphs.width, glyphs.height};
    return &g;
  }

  // Entries of destroyed texts and meshes also leave this way, simply by going unused. The
  // TextMesh keys may dangle by then and must not be dereferenced here.
  void Evict() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.last_used > kEvictAfterFrames) {
        FreeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.last_used > kEvictAfterFrames) {
        glDeleteTextures(1, &it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }

  // glGetError hands back one pending error per call, hence the loop until none is left. Logging
  // ends after ten errors, so a fault that repeats each frame does not flood the log.
  void CheckErrors() {
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
      if (gl_errors_logged < 10) Log::ErrorF("Renderer: GL error 0x{:04x} in frame {}", unsigned(e), frame);
      ++gl_errors_logged;
    }
  }
};

Renderer::Renderer(SdlHost& host, World& world)
    : host_(host), context_(host.ContextToken()), world_(world), gpu_(std::make_unique<Gpu>()) {
  if (!host_.IsOpen()) {
    Log::Error("Renderer: the window is not open; nothing will be drawn");
    return;
  }
  // Recorded before Init so that the destructor releases whatever was created even when some
  // shaders fail. If the host was not open, the value stays 0 and this renderer draws nothing even
  // if the host opens later.
  gpu_->generation = host_.ContextGeneration();
  if (!gpu_->Init(host_.IsGles())) Log::Error("Renderer: some shaders failed; those surfaces will not draw");
}

Renderer::~Renderer() {
  // With the context gone, its objects went with it.
  if (ContextUsable()) gpu_->Release();
}

// Reads the shared token, not the host, so it works after the host is gone. A different generation
// means another context, in which the handles held here would name nothing or unrelated objects.
bool Renderer::ContextUsable() const {
  return gpu_->generation != 0 && context_->open && context_->generation == gpu_->generation;
}

namespace {

// Values that stay fixed for one camera's pass. `fog` holds start, end and an on/off flag of 1 or
// 0; its w is unused.
struct PassState {
  glm::mat4 view_proj;
  glm::vec3 camera_pos;
  glm::vec3 camera_right;
  glm::vec3 camera_up;
  glm::vec4 fog;
  glm::vec3 fog_color;
  glm::vec3 light_dir;
  glm::vec3 light_color;
  glm::vec3 ambient;
};

// Uniform calls act on the program in use, so glUseProgram for the program that `u` belongs to
// must come first.
void SetCommon(const CommonUniforms& u, const PassState& s) {
  glUniformMatrix4fv(u.view_proj, 1, GL_FALSE, glm::value_ptr(s.view_proj));
  glUniform3fv(u.camera_pos, 1, glm::value_ptr(s.camera_pos));
  glUniform4fv(u.fog, 1, glm::value_ptr(s.fog));
  glUniform3fv(u.fog_color, 1, glm::value_ptr(s.fog_color));
}

void SetBlend(BlendMode b) {
  switch (b) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::Transparent:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
}

// Same rule as in BuildRenderList, so trails, particles and text follow the camera's mask as
// meshes do.
bool OnLayer(const Component& c, unsigned mask) {
  const int layer = c.Object().Layer();
  return layer < 0 || layer >= 32 || (mask & (1u << layer));
}

}  // namespace

// Counters are reset before the context test, so they read zero once the host has closed. That
// early return also skips publishing.
void Renderer::OnRender() {
  stats_.Reset();
  if (!ContextUsable()) return;
  Gpu& g = *gpu_;
  ++g.frame;
  host_.BeginFrame();
  const glm::ivec4 vp = host_.FramebufferViewport();
  glViewport(vp.x, vp.y, vp.z, vp.w);
  // glClear ignores the viewport but obeys the scissor box; without it, a camera's clear would
  // also wipe the framebuffer outside the game area.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.z, vp.w);
  glFrontFace(GL_CW);  // see Mesh: outward winding turns clockwise through the view's mirror
  glCullFace(GL_BACK);
  // Lets a fragment at exactly the stored depth pass, where GL's default of GL_LESS would drop it.
  glDepthFunc(GL_LEQUAL);

  // Cameras of this world in depth order (stable for equal depths).
  std::array<Camera*, 8> cams{};  // more cameras than this are not drawn
  std::size_t cam_count = 0;
  for (Camera* c : Camera::AllEnabled())
    if (&c->GetWorld() == &world_ && c->IsActiveAndEnabled() && cam_count < cams.size()) cams[cam_count++] = c;
  // Insertion sort: stable, and unlike std::stable_sort it never allocates.
  for (std::size_t i = 1; i < cam_count; ++i)
    for (std::size_t j = i; j > 0 && cams[j]->Depth() < cams[j - 1]->Depth(); --j) std::swap(cams[j], cams[j - 1]);

  const RenderSettings& rs = RenderSettings::Current();
  for (std::size_t ci = 0; ci < cam_count; ++ci) {
    Camera& cam = *cams[ci];
    // The camera's own idea of its screen must match the area drawn.
    const glm::mat4 view_proj = cam.ViewProjection();
    // Built anew for each camera; the programs get these values when they are switched on in the
    // passes below.
    PassState ps;
    ps.view_proj = view_proj;
    ps.camera_pos = cam.GetTransform().Position();
    ps.camera_right = cam.GetTransform().Right();
    ps.camera_up = cam.GetTransform().Up();
    ps.fog = glm::vec4(rs.fog_start, rs.fog_end, rs.fog ? 1.0f : 0.0f, 0.0f);
    ps.fog_color = glm::vec3(rs.fog_color);
    ps.ambient = glm::vec3(rs.ambient_light);
    Light* light = Light::MainIn(world_);
    if (light) {
      ps.light_dir = glm::normalize(light->Direction());
      ps.light_color = glm::vec3(light->color) * light->intensity;
    } else {
      ps.light_dir = glm::normalize(glm::vec3(0.35f, -0.8f, 0.5f));
      ps.light_color = glm::vec3(0.7f);
    }

    // ---- Clear
    glDepthMask(GL_TRUE);
    switch (cam.Clear()) {
      case CameraClear::Sky:
        if (g.sky_program) {
          glDisable(GL_DEPTH_TEST);
          glDisable(GL_BLEND);
          glDisable(GL_CULL_FACE);
          glUseProgram(g.sky_program);
          glUniform4fv(g.sky_top, 1, glm::value_ptr(rs.SkyTop()));
          glUniform4fv(g.sky_bottom, 1, glm::value_ptr(rs.SkyBottom()));
          glUniform4f(g.sky_viewport, float(vp.x), float(vp.y), float(vp.z), float(vp.w));
          glBindVertexArray(g.empty_vao);
          // No vertex data is bound, so the vertex shader has to place the three corners itself.
          // The sky goes first with the depth test off, which also stops depth writes, and what
          // follows covers it.
          glDrawArrays(GL_TRIANGLES, 0, 3);
          ++stats_.draw_calls;
          ++stats_.triangles;
        }
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
      case CameraClear::SolidColor: {
        const glm::vec4 c = cam.BackgroundColor();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
      }
      case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
      case CameraClear::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);

    // ---- Meshes
    BuildRenderList(cam, list_);
    stats_.culled += list_.culled;
    // Uploads the instances of all batches in one go; each batch then reads its own stretch,
    // starting at `first`.
    Stream(GL_ARRAY_BUFFER, g.instance_vbo, g.instance_capacity, list_.instances.data(),
           list_.instances.size() * sizeof(DrawInstance));
    // -1 makes the first batch set up its program. The variable is local to the camera because
    // uniforms stay in a program until overwritten, and a second camera must replace those of the
    // first.
    int current_kind = -1;
    for (const DrawBatch& b : list_.batches) {
      GpuMesh* gm = g.Upload(*b.mesh);
      if (!gm || gm->index_count == 0) continue;
      const int kind = MeshKindIndex(b.shader);
      const MeshProgram& mp = g.mesh_programs[std::size_t(kind)];
      if (!mp.program) continue;
      if (kind != current_kind) {
        glUseProgram(mp.program);
        SetCommon(mp.common, ps);
        glUniform3fv(mp.light_dir, 1, glm::value_ptr(ps.light_dir));
        glUniform3fv(mp.light_color, 1, glm::value_ptr(ps.light_color));
        glUniform3fv(mp.ambient, 1, glm::value_ptr(ps.ambient));
        current_kind = kind;
      }
      if (b.uniforms) {
        const int second = b.shader == ShaderKind::Water ? ShaderProperty::DeepColor() : ShaderProperty::BottomColor();
        glUniform4fv(mp.color2, 1, glm::value_ptr(b.uniforms->GetColor(second)));
      }
      SetBlend(b.blend);
      // Sky domes are seen from inside and veils from both sides.
      if (b.shader == ShaderKind::Sky || b.shader == ShaderKind::Gradient)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glBindVertexArray(gm->vao);
      // Upload may have bound another array buffer, and SetAttribPointer captures whichever one is
      // bound.
      glBindBuffer(GL_ARRAY_BUFFER, g.instance_vbo);
      // This draw call has no base instance argument, so the attributes are pointed at the batch's
      // first instance instead. A DrawInstance is 80 bytes: with `first` 3 the base is 240, the
      // matrix columns start at 240, 256, 272 and 288, and the tint at 304. A matrix attribute
      // occupies four consecutive locations, one per column.
      const std::size_t base = std::size_t(b.first) * sizeof(DrawInstance);
      for (GLuint col = 0; col < 4; ++col)
        SetAttribPointer(gl::kModel0 + col, 4, sizeof(DrawInstance), base + col * sizeof(glm::vec4), 1);
      SetAttribPointer(gl::kTint, 4, sizeof(DrawInstance), base + offsetof(DrawInstance, color), 1);
      glDrawElementsInstanced(GL_TRIANGLES, gm->index_count, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
      ++stats_.draw_calls;
      stats_.triangles += std::int64_t(gm->index_count / 3) * b.count;
      stats_.instances += int(b.count);
    }
    // Ribbons, billboards and text are flat and may face either way, so culling stays off for the
    // rest of this camera.
    glDisable(GL_CULL_FACE);

    // ---- Trails: camera-facing ribbons, all in one draw.
    g.trail_vertices.clear();
    const double now = world_.GetTime().time;
    for (TrailRenderer* t : TrailRenderer::AllEnabled()) {
      if (&t->GetWorld() != &world_ || !t->IsActiveAndEnabled() || !OnLayer(*t, cam.CullingMask())) continue;
      const auto& pts = t->Points();
      if (pts.empty()) continue;
      // Head (the object now) first, then the points from newest to oldest,
      // without repeats (a point is often dropped right where the head is).
      const float life = std::max(1e-4f, t->time);
      auto& path = g.trail_path;
      path.clear();
      path.push_back({t->GetTransform().Position(), 0.0f});
      // Each point is compared with the last one kept, so a pause in one spot collapses to a
      // single entry. Ages are subtracted as doubles before narrowing, which keeps them exact late
      // in a long session: a point dropped 0.5 s ago with a life of 2 gets 0.25.
      for (auto it = pts.rbegin(); it != pts.rend(); ++it)
        if (glm::distance(it->position, path.back().first) > 1e-4f)
          path.push_back({it->position, std::clamp(float(now - it->time) / life, 0.0f, 1.0f)});
      const std::size_t n = path.size();
      // One point spans no segment.
      if (n < 2) continue;
      glm::vec3 left_prev{}, right_prev{};
      glm::vec4 col_prev{};
      glm::vec3 prev_side(1.0f, 0.0f, 0.0f);
      for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = path[i].first;
        // The ribbon's direction at a point comes from its two neighbours, which smooths the
        // bends. At either end the point stands in for the missing neighbour, so the direction is
        // that of the single adjoining segment.
        const glm::vec3 ahead = path[i == 0 ? 0 : i - 1].first;
        const glm::vec3 behind = path[i + 1 < n ? i + 1 : i].first;
        // Across the ribbon, facing the camera.
        glm::vec3 side = glm::cross(ahead - behind, ps.camera_pos - p);
        // The cross product vanishes when the ribbon runs straight at the camera. Reusing the
        // previous side avoids dividing by zero, and the +x start value covers the first point.
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : prev_side;
        prev_side = side;
        const float age = path[i].second;
        const glm::vec3 half = side * (t->WidthAt(age) * 0.5f);
        const glm::vec4 col = t->ColorAt(age);
        const glm::vec3 l = p - half, r = p + half;
        // Each step after the first adds two triangles back to the previous edge, so 5 points give
        // 24 vertices and 8 triangles. Separate triangles, unlike a strip, let many trails share
        // one draw with nothing joining them.
        if (i > 0) {
          g.trail_vertices.insert(
              g.trail_vertices.end(),
              {{left_prev, col_prev}, {right_prev, col_prev}, {l, col}, {right_prev, col_prev}, {r, col}, {l, col}});
        }
        left_prev = l;
        right_prev = r;
        col_prev = col;
      }
    }
    if (!g.trail_vertices.empty() && g.trail_program) {
      SetBlend(BlendMode::Transparent);
      glUseProgram(g.trail_program);
      SetCommon(g.trail_common, ps);
      Stream(GL_ARRAY_BUFFER, g.trail_vbo, g.trail_capacity, g.trail_vertices.data(),
             g.trail_vertices.size() * sizeof(TrailVertex));
      glBindVertexArray(g.trail_vao);
      glDrawArrays(GL_TRIANGLES, 0, GLsizei(g.trail_vertices.size()));
      ++stats_.draw_calls;
      stats_.triangles += std::int64_t(g.trail_vertices.size() / 3);
    }

    // ---- Particles: one instanced draw per blend mode.
    for (auto& v : g.particles) v.clear();
    for (ParticleEffect* e : ParticleEffect::AllEnabled()) {
      if (&e->GetWorld() != &world_ || e->ParticleCount() == 0 || !OnLayer(*e, cam.CullingMask())) continue;
      // Anything but Additive lands in the alpha-blended list, an effect set to Opaque included.
      auto& out = g.particles[e->Settings().blend == BlendMode::Additive ? 1 : 0];
      for (int i = 0; i < e->ParticleCount(); ++i) {
        const Particle& p = e->Particles()[i];
        out.push_back({glm::vec4(e->WorldPositionOf(p), e->SizeOf(p)), e->ColorOf(p)});
      }
    }
    if (g.particle_program) {
      for (int blend = 0; blend < 2; ++blend) {
        const auto& v = g.particles[std::size_t(blend)];
        if (v.empty()) continue;
        SetBlend(blend == 1 ? BlendMode::Additive : BlendMode::Transparent);
        glUseProgram(g.particle_program);
        SetCommon(g.particle_common, ps);
        glUniform3fv(g.particle_right, 1, glm::value_ptr(ps.camera_right));
        glUniform3fv(g.particle_up, 1, glm::value_ptr(ps.camera_up));
        // Both blend modes reuse this buffer. GL executes commands in order, so the first draw
        // still sees its own data when the second mode overwrites it.
        Stream(GL_ARRAY_BUFFER, g.particle_vbo, g.particle_capacity, v.data(), v.size() * sizeof(ParticleInstance));
        glBindVertexArray(g.particle_vao);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(v.size()));
        ++stats_.draw_calls;
        stats_.triangles += std::int64_t(v.size()) * 2;
      }
    }

    // ---- World text
    if (g.text_program) {
      // State is set up at the first text that has an image, so a camera without visible text
      // changes nothing here.
      bool bound = false;
      for (TextMesh* t : TextMesh::AllEnabled()) {
        if (&t->GetWorld() != &world_ || t->Text().empty() || t->Color().a <= 0.0f || !OnLayer(*t, cam.CullingMask()))
          continue;
        GpuText* gt = g.UploadText(*t);
        if (!gt) continue;
        if (!bound) {
          SetBlend(BlendMode::Transparent);
          glUseProgram(g.text_program);
          SetCommon(g.text_common, ps);
          glUniform1i(g.text_glyphs, 0);
          glActiveTexture(GL_TEXTURE0);
          glBindVertexArray(g.text_vao);
          bound = true;
        }
        const glm::vec2 px(gt->size);
        const glm::vec2 offset = t->AnchorOffset(px);
        const float u = t->WorldUnitsPerPixel();
        // Applied from right to left: the unit quad is scaled to the image's size in local units,
        // shifted by the anchor offset, then placed by the object's transform. An image of 200 x
        // 50 pixels at 0.01 units per pixel becomes 2 x 0.5.
        const glm::mat4 model = glm::scale(glm::translate(t->GetTransform().LocalToWorld(), glm::vec3(offset, 0.0f)),
                                           glm::vec3(px * u, 1.0f));
        glUniformMatrix4fv(g.text_model, 1, GL_FALSE, glm::value_ptr(model));
        glUniform4fv(g.text_color, 1, glm::value_ptr(t->Color()));
        // A cached text returns from UploadText without binding anything, so the texture must be
        // bound here each time.
        glBindTexture(GL_TEXTURE_2D, gt->texture);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats_.draw_calls;
        stats_.triangles += 2;
      }
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
  }

  // ---- UI on top of the game area.
  if (ui_pass_) {
    // Sets up all the state that UiPass promises instead of relying on the passes above, which do
    // not run at all when the world has no active camera.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glViewport(vp.x, vp.y, vp.z, vp.w);
    glScissor(vp.x, vp.y, vp.z, vp.w);
    ui_pass_(host_.FramebufferSize(), vp);
  }
  // The scissor box and the depth mask also restrict clears, so neither may leak into whatever
  // uses the context next.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glUseProgram(0);
  // Runs after the last draw, when no pointer returned by Upload or UploadText is still in use.
  if (g.frame % 60 == 0) g.Evict();
  PublishFrameRenderStats(world_, stats_);
  // Asking the driver every frame can stall it; the first frames and then
  // once a second catch a broken shader or buffer just as well.
  if (g.frame <= 3 || g.frame % 60 == 0) g.CheckErrors();
}

}  // namespace engine
