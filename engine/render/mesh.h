#pragma once
// Triangle meshes on the CPU side: the built-in primitives and meshes built at
// run time (road ribbons, water). The GPU copy is refreshed whenever Version()
// changes, so code that edits a mesh only has to go through the editing calls.
//
// Conventions: triangles wind so that cross(b - a, c - a) points out of the
// surface; +y is up, +z forward. Primitives match the familiar unit shapes:
// a box of size 1, a sphere of diameter 1, a capsule and a cylinder 2 high
// and 1 wide along y, a quad 1 x 1 in the xy plane facing -z, a plane
// 10 x 10 in the xz plane facing +y.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Axis-aligned box given by centre and half extents.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  glm::vec3 Min() const { return center - extents; }
  glm::vec3 Max() const { return center + extents; }
  glm::vec3 Size() const { return extents * 2.0f; }
  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  // The world box of this local box under the given transform.
  Bounds Transformed(const glm::mat4& m) const;
  bool Contains(const glm::vec3& p) const;
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Quad, Plane };

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh");
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Unique for the life of the process (a new mesh never reuses the id of a
  // dead one, unlike its address); the GPU cache is keyed by it.
  std::uint64_t Id() const { return id_; }
  // Bumped by every change of vertices or indices.
  std::uint64_t Version() const {
    Fresh();
    return version_;
  }

  const std::vector<glm::vec3>& Positions() const {
    Fresh();
    return positions_;
  }
  const std::vector<glm::vec3>& Normals() const {
    Fresh();
    return normals_;
  }
  const std::vector<glm::vec2>& Uvs() const {
    Fresh();
    return uvs_;
  }
  // Optional per-vertex colours (multiplied with the material colour);
  // empty means white.
  const std::vector<glm::vec4>& Colors() const {
    Fresh();
    return colors_;
  }
  const std::vector<std::uint32_t>& Indices() const {
    Fresh();
    return indices_;
  }
  std::size_t VertexCount() const { return Positions().size(); }
  std::size_t TriangleCount() const { return Indices().size() / 3; }

  // Vertices worked out when they are next read: the water rolls its
  // surface every frame, but only a frame that draws it (or code that reads
  // it) needs the new one. After MarkStale, the source refreshes the mesh
  // before any read or edit; the result is what it would have been had the
  // source edited the mesh at once with the inputs it kept.
  class Source {
   public:
    virtual void Refresh(Mesh& mesh) = 0;

   protected:
    ~Source() = default;
  };
  // The source stays until it is replaced or cleared (nullptr); a pending
  // refresh is made first.
  void SetSource(Source* source);
  void MarkStale() { stale_ = source_ != nullptr; }

  // Setting positions recalculates the bounds.
  void SetPositions(std::vector<glm::vec3> positions);
  void SetNormals(std::vector<glm::vec3> normals);
  void SetUvs(std::vector<glm::vec2> uvs);
  void SetColors(std::vector<glm::vec4> colors);
  // Indices out of range are dropped with a log line (the triangle they
  // belong to goes with them), so a bad mesh never reaches the GPU.
  void SetIndices(std::vector<std::uint32_t> indices);
  // All four lists at once, copied into the room the mesh already has.
  void SetGeometry(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                   const std::vector<glm::vec2>& uvs, const std::vector<std::uint32_t>& indices);
  void Clear();

  // In-place editing without reallocation (water waves every frame). Each
  // call counts as a change; call RecalculateBounds/Normals afterwards as
  // needed. Keep the vertex arrays the same length.
  std::vector<glm::vec3>& EditPositions();
  std::vector<glm::vec3>& EditNormals();
  std::vector<glm::vec4>& EditColors();

  // Smooth normals, area weighted, over shared vertices.
  void RecalculateNormals();
  // Vertex columns and rows when the mesh is laid out as MakePlane lays it:
  // rows of vertices one after another, x the same down each column and z
  // along each row, two triangles a cell in the plane's winding. {0, 0} for
  // any other mesh.
  glm::ivec2 GridShape() const;
  // RecalculateNormals for a mesh of that grid shape, from the heights
  // alone (the same normals up to rounding; the wave surface every frame).
  // Falls back to RecalculateNormals when the shape does not fit.
  void RecalculateGridNormals(glm::ivec2 shape);
  void RecalculateBounds();
  const Bounds& GetBounds() const {
    Fresh();
    return bounds_;
  }

  // True when the arrays agree: normals, uvs and colours are empty or as
  // long as positions, and the index count is a multiple of 3.
  bool IsWellFormed() const;

  // ---- Generators (new meshes, owned by the caller)
  static std::shared_ptr<Mesh> MakeBox(const glm::vec3& size = glm::vec3(1.0f));
  static std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
  // Hemispheres of `radius` joined by a cylinder; `height` is the full
  // height (at least 2 * radius).
  static std::shared_ptr<Mesh> MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                           int cap_rings = 8);
  static std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  static std::shared_ptr<Mesh> MakeQuad(const glm::vec2& size = glm::vec2(1.0f));
  static std::shared_ptr<Mesh> MakePlane(const glm::vec2& size = glm::vec2(10.0f), int subdivisions_x = 10,
                                         int subdivisions_z = 10);

  // Shared built-in primitive of default size. Shared by every user: copy it
  // (Mesh(*p)) before editing.
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);

 private:
  void DropBadTriangles(std::vector<std::uint32_t>& indices) const;
  void Touch() { ++version_; }
  void Fresh() const {
    if (stale_) [[unlikely]]
      Refresh();
  }
  void Refresh() const;

  std::string name_;
  std::uint64_t id_;
  std::uint64_t version_ = 1;
  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<glm::vec4> colors_;
  std::vector<std::uint32_t> indices_;
  Bounds bounds_;
  Source* source_ = nullptr;
  mutable bool stale_ = false;
};

}  // namespace engine
