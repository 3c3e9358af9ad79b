#pragma once
// GLSL sources of the forward renderer, written once for GLSL 3.30 core and
// GLSL ES 3.00: the version line (and ES precision) is prepended at compile
// time. Backend only.
#include <epoxy/gl.h>

#include <string>

namespace engine::gl {

// Vertex attribute slots shared by every mesh program.
enum Attrib : GLuint {
  kPosition = 0,
  kNormal = 1,
  kUv = 2,
  kColor = 3,
  kModel0 = 4,  // 4..7: the instance's model matrix columns
  kTint = 8,    // the instance's colour
};

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;  // needs one of KIND_LIT, KIND_UNLIT, KIND_WATER, KIND_SKY, KIND_GRADIENT
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kTrailVertex;
extern const char* const kTrailFragment;
extern const char* const kTextVertex;
extern const char* const kTextFragment;

// Compiles and links; 0 (with the driver's log) on failure.
GLuint BuildProgram(const char* name, bool gles, const std::string& defines, const char* vertex, const char* fragment);

}  // namespace engine::gl
