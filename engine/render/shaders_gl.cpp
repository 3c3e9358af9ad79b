/*
 * Holds the GLSL text of the renderer's programs and turns a vertex and fragment pair into a
 * linked GL program. BuildProgram puts the version line and the caller's defines ahead of both
 * stages and the fog helper ahead of the fragment stage only. The sources therefore carry no
 * version line, and fragment code can call ApplyFog or read u_camera_pos without declaring them.
 * Compile and link errors are logged under the program's name and come back as 0.
 */
#include "engine/render/shaders_gl.h"

#include <vector>

#include "engine/core/log.h"

namespace engine::gl {

namespace {

// Fog as RenderSettings::FogAmount computes it.
constexpr const char* kFogPrelude = R"(
uniform vec3 u_camera_pos;
uniform vec4 u_fog;  // start, end, on (1) or off (0), unused
uniform vec3 u_fog_color;
vec3 ApplyFog(vec3 c, vec3 world) {
  if (u_fog.z < 0.5) return c;
  float d = distance(world, u_camera_pos);
  float span = u_fog.y - u_fog.x;
  float f = span > 1e-6 ? clamp((d - u_fog.x) / span, 0.0, 1.0) : (d >= u_fog.y ? 1.0 : 0.0);
  return mix(c, u_fog_color, f);
}
)";

// The caller owns the returned shader object. On failure it is already deleted, so 0 leaves
// nothing to release.
GLuint Compile(const char* name, GLenum stage, const std::string& source) {
  GLuint s = glCreateShader(stage);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the closing NUL and is 0 when the driver has no log, so at
    // least one zero byte keeps log.data() a valid C string.
    std::vector<char> log(std::size_t(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::ErrorF("Shader '{}' ({}) does not compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Needs a current GL context. The version line must come first in a GLSL source, hence defines
// follow it. The shader strings here open with a line break, so defines may lack a final one, but
// several defines need line breaks between them.
GLuint BuildProgram(const char* name, bool gles, const std::string& defines, const char* vertex, const char* fragment) {
  const std::string head =
      std::string(gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n") +
      defines;
  GLuint vs = Compile(name, GL_VERTEX_SHADER, head + vertex);
  // Both stages are compiled before either result is checked, so one run logs the errors of both.
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, head + kFogPrelude + fragment);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here. GL frees them together with the program,
  // which also covers the link failure below.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(std::size_t(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::ErrorF("Shader '{}' does not link: {}", name, log.data());
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Locations 4 to 7 take one matrix column each and must agree with Attrib. The normal leaves here
// unnormalised: a scale of 2 along x turns (1,0,0) into (2,0,0), and the lit and water branches
// restore its length.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec4 a_tint;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  v_world = world.xyz;
  // Exact for axis-aligned normals under any scale (boxes, the bulk of the
  // scene); close enough for the rest.
  v_normal = mat3(model) * a_normal;
  v_uv = a_uv;
  v_color = a_color * a_tint;
  gl_Position = u_view_proj * world;
}
)";

// The first KIND_ define that matches selects the only branch compiled. u_light_dir is negated to
// point at the light and must arrive with unit length, since nothing here normalises it. For
// water, facing 0.25 mixes three quarters u_color2 with one quarter vertex colour. Sky and
// gradient skip fog; gradient fades alpha from full at v_uv.y 0 to nothing at 1.
const char* const kMeshFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform vec3 u_light_dir;    // the way the light travels
uniform vec3 u_light_color;  // colour times intensity
uniform vec3 u_ambient;
uniform vec4 u_color2;       // water: deep colour; sky: bottom colour
layout(location = 0) out vec4 o_color;
void main() {
#if defined(KIND_LIT)
  vec3 n = normalize(v_normal);
  float ndl = max(dot(n, -u_light_dir), 0.0);
  vec3 c = v_color.rgb * (u_ambient + u_light_color * ndl);
  o_color = vec4(ApplyFog(c, v_world), v_color.a);
#elif defined(KIND_UNLIT)
  o_color = vec4(ApplyFog(v_color.rgb, v_world), v_color.a);
#elif defined(KIND_WATER)
  vec3 n = normalize(v_normal);
  vec3 to_eye = normalize(u_camera_pos - v_world);
  // Shallow colour looking straight in, deep colour towards the horizon.
  float facing = clamp(dot(n, to_eye), 0.0, 1.0);
  vec3 base = mix(u_color2.rgb, v_color.rgb, facing);
  float ndl = max(dot(n, -u_light_dir), 0.0);
  vec3 h = normalize(to_eye - u_light_dir);
  vec3 c = base * (u_ambient + u_light_color * ndl) + u_light_color * (0.4 * pow(max(dot(n, h), 0.0), 64.0));
  o_color = vec4(ApplyFog(c, v_world), v_color.a);
#elif defined(KIND_SKY)
  o_color = vec4(mix(u_color2.rgb, v_color.rgb, clamp(v_uv.y, 0.0, 1.0)), v_color.a);
#elif defined(KIND_GRADIENT)
  o_color = vec4(v_color.rgb, v_color.a * (1.0 - clamp(v_uv.y, 0.0, 1.0)));
#endif
}
)";

// Reads no attributes: a draw of three vertices gives ids 0, 1 and 2 the corners (-1,-1), (3,-1)
// and (-1,3), which cover the viewport. Depth equals the far plane, so a strict less-than test
// against a buffer cleared to 1 would reject it.
const char* const kSkyVertex = R"(
void main() {
  // One triangle over the whole viewport, at the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// gl_FragCoord counts from the framebuffer's bottom, so the viewport's own y is subtracted first.
// With y 100 and height 400, a fragment at 300 gets t 0.5. The max avoids dividing by a zero
// height.
const char* const kSkyFragment = R"(
uniform vec4 u_top;
uniform vec4 u_bottom;
uniform vec4 u_viewport;  // x, y, w, h in framebuffer pixels
layout(location = 0) out vec4 o_color;
void main() {
  float t = clamp((gl_FragCoord.y - u_viewport.y) / max(u_viewport.w, 1.0), 0.0, 1.0);
  o_color = vec4(mix(u_bottom.rgb, u_top.rgb, t), 1.0);
}
)";

// Builds a quad facing the camera. Corners reach half a unit each way, so size is the full edge
// length, provided u_cam_right and u_cam_up are unit vectors.
const char* const kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;       // -0.5 .. 0.5
layout(location = 1) in vec4 a_center_size;  // world centre, size
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
uniform vec3 u_cam_right;
uniform vec3 u_cam_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
  vec3 p = a_center_size.xyz + (u_cam_right * a_corner.x + u_cam_up * a_corner.y) * a_center_size.w;
  v_corner = a_corner * 2.0;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

// Shapes the quad into a soft disc: solid up to radius 0.55, half alpha at 0.775, gone at 1, where
// the circle touches the quad's edges.
const char* const kParticleFragment = R"(
in vec2 v_corner;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
  float a = 1.0 - smoothstep(0.55, 1.0, length(v_corner));
  if (a <= 0.0) discard;
  o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

// Positions are already in world space, so there is no model matrix.
const char* const kTrailVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec4 v_color;
void main() {
  v_world = a_position;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// Fog changes colour only; alpha passes through, so a fading trail stays faded inside fog.
const char* const kTrailFragment = R"(
in vec3 v_world;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
  o_color = vec4(ApplyFog(v_color.rgb, v_world), v_color.a);
}
)";

// u_model must scale the unit quad to the block's size as well as place it. Corner (0,0) is the
// bottom left and samples v = 1, the image's last row.
const char* const kTextVertex = R"(
layout(location = 0) in vec2 a_corner;  // 0 .. 1
uniform mat4 u_view_proj;
uniform mat4 u_model;
out vec3 v_world;
out vec2 v_uv;
void main() {
  vec4 world = u_model * vec4(a_corner, 0.0, 1.0);
  v_world = world.xyz;
  v_uv = vec2(a_corner.x, 1.0 - a_corner.y);  // the image's first row is its top
  gl_Position = u_view_proj * world;
}
)";

// Coverage is read from the red channel. Discarding empty texels keeps the blank parts of the quad
// from writing depth.
const char* const kTextFragment = R"(
in vec3 v_world;
in vec2 v_uv;
uniform sampler2D u_glyphs;
uniform vec4 u_color;
layout(location = 0) out vec4 o_color;
void main() {
  float a = texture(u_glyphs, v_uv).r * u_color.a;
  if (a <= 0.0) discard;
  o_color = vec4(ApplyFog(u_color.rgb, v_world), a);
}
)";

}  // namespace engine::gl
