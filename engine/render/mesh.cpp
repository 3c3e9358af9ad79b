#include "engine/render/mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace engine {

namespace {

std::uint64_t NextMeshId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// One ring of a surface of revolution around y, top to bottom.
struct Ring {
  float y;          // height of the ring's centre
  float radius;     // ring radius
  glm::vec2 slope;  // normal as (radial, y)
};

// Rings stitched from top to bottom; winds every quad outward.
void Revolve(Mesh& mesh, const std::vector<Ring>& rings, int segments, float v_top, float v_bottom) {
  std::vector<glm::vec3> pos;
  std::vector<glm::vec3> nrm;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> idx;
  const int cols = segments + 1;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const Ring& ring = rings[r];
    const float v = rings.size() > 1 ? v_top + (v_bottom - v_top) * float(r) / float(rings.size() - 1) : v_top;
    for (int s = 0; s <= segments; ++s) {
      const float theta = glm::two_pi<float>() * float(s) / float(segments);
      const float c = std::cos(theta);
      const float sn = std::sin(theta);
      pos.emplace_back(ring.radius * c, ring.y, ring.radius * sn);
      nrm.push_back(glm::normalize(glm::vec3(ring.slope.x * c, ring.slope.y, ring.slope.x * sn)));
      uv.emplace_back(float(s) / float(segments), v);
    }
  }
  for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto a = std::uint32_t(r * cols + s);
      const auto b = std::uint32_t((r + 1) * cols + s);
      const auto c = b + 1;
      const auto d = a + 1;
      idx.insert(idx.end(), {a, c, b, a, d, c});
    }
  }
  mesh.SetPositions(std::move(pos));
  mesh.SetNormals(std::move(nrm));
  mesh.SetUvs(std::move(uv));
  mesh.SetIndices(std::move(idx));
}

}  // namespace

Bounds Bounds::Transformed(const glm::mat4& m) const {
  const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  glm::vec3 e{0.0f};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) e[row] += std::abs(m[col][row]) * extents[col];
  return {c, e};
}

bool Bounds::Contains(const glm::vec3& p) const {
  const glm::vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(NextMeshId()) {}

// A copy is of the mesh as it reads now, and has no source of its own.
Mesh::Mesh(const Mesh& other)
    : name_((other.Fresh(), other.name_)),
      id_(NextMeshId()),
      positions_(other.positions_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      indices_(other.indices_),
      bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  Fresh();
  other.Fresh();
  name_ = other.name_;
  positions_ = other.positions_;
  normals_ = other.normals_;
  uvs_ = other.uvs_;
  colors_ = other.colors_;
  indices_ = other.indices_;
  bounds_ = other.bounds_;
  Touch();
  return *this;
}

void Mesh::SetPositions(std::vector<glm::vec3> positions) {
  Fresh();
  positions_ = std::move(positions);
  RecalculateBounds();
  Touch();
}
void Mesh::SetNormals(std::vector<glm::vec3> normals) {
  Fresh();
  normals_ = std::move(normals);
  Touch();
}
void Mesh::SetUvs(std::vector<glm::vec2> uvs) {
  Fresh();
  uvs_ = std::move(uvs);
  Touch();
}
void Mesh::SetColors(std::vector<glm::vec4> colors) {
  Fresh();
  colors_ = std::move(colors);
  Touch();
}

void Mesh::SetGeometry(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                       const std::vector<glm::vec2>& uvs, const std::vector<std::uint32_t>& indices) {
  Fresh();
  // Assignment keeps each list's room: a mesh rebuilt again and again (a
  // road as the track is laid) allocates only when it grows.
  positions_ = positions;
  normals_ = normals;
  uvs_ = uvs;
  RecalculateBounds();
  indices_ = indices;
  DropBadTriangles(indices_);
  Touch();
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
  Fresh();
  DropBadTriangles(indices);
  indices_ = std::move(indices);
  Touch();
}

void Mesh::DropBadTriangles(std::vector<std::uint32_t>& indices) const {
  if (indices.size() % 3 != 0) {
    Log::WarningF("Mesh '{}': {} indices is not a whole number of triangles; the rest is dropped", name_,
                  indices.size());
    indices.resize(indices.size() - indices.size() % 3);
  }
  const auto n = static_cast<std::uint32_t>(positions_.size());
  std::size_t bad = 0;
  std::size_t out = 0;
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    if (indices[t] >= n || indices[t + 1] >= n || indices[t + 2] >= n) {
      ++bad;
      continue;
    }
    indices[out++] = indices[t];
    indices[out++] = indices[t + 1];
    indices[out++] = indices[t + 2];
  }
  if (bad > 0) {
    Log::WarningF("Mesh '{}': {} triangles point past its {} vertices and were dropped", name_, bad, n);
    indices.resize(out);
  }
}

void Mesh::Clear() {
  Fresh();
  positions_.clear();
  normals_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();
  bounds_ = {};
  Touch();
}

void Mesh::Refresh() const {
  stale_ = false;
  // Reading a mesh does not change it as its users see it: the refresh
  // stands for an edit made when the source marked it.
  if (source_) source_->Refresh(const_cast<Mesh&>(*this));
}

void Mesh::SetSource(Source* source) {
  Fresh();
  source_ = source;
}

std::vector<glm::vec3>& Mesh::EditPositions() {
  Fresh();
  Touch();
  return positions_;
}
std::vector<glm::vec3>& Mesh::EditNormals() {
  Fresh();
  Touch();
  return normals_;
}
std::vector<glm::vec4>& Mesh::EditColors() {
  Fresh();
  Touch();
  return colors_;
}

void Mesh::RecalculateNormals() {
  Fresh();
  normals_.assign(positions_.size(), glm::vec3(0.0f));
  const std::size_t n = positions_.size();
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    if (a >= n || b >= n || c >= n) continue;  // edited arrays may have shrunk
    // Unnormalised: the cross product's length weights by area.
    const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    normals_[a] += face;
    normals_[b] += face;
    normals_[c] += face;
  }
  for (auto& v : normals_) {
    const float len = glm::length(v);
    v = len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  Touch();
}

glm::ivec2 Mesh::GridShape() const {
  Fresh();
  const std::size_t n = positions_.size();
  std::size_t cols = 1;
  while (cols < n && positions_[cols].z == positions_[0].z) ++cols;
  if (cols < 2 || n % cols != 0 || n / cols < 2) return {0, 0};
  const std::size_t rows = n / cols;
  for (std::size_t j = 0; j < rows; ++j)
    for (std::size_t i = 0; i < cols; ++i) {
      const glm::vec3& p = positions_[j * cols + i];
      if (p.x != positions_[i].x || p.z != positions_[j * cols].z) return {0, 0};
    }
  if (indices_.size() != (cols - 1) * (rows - 1) * 6) return {0, 0};
  std::size_t t = 0;
  for (std::size_t j = 0; j + 1 < rows; ++j)
    for (std::size_t i = 0; i + 1 < cols; ++i, t += 6) {
      const auto a = static_cast<std::uint32_t>(j * cols + i);
      const auto b = a + 1;
      const auto d = a + static_cast<std::uint32_t>(cols);
      const auto c = d + 1;
      if (indices_[t] != a || indices_[t + 1] != c || indices_[t + 2] != b || indices_[t + 3] != a ||
          indices_[t + 4] != d || indices_[t + 5] != c)
        return {0, 0};
    }
  return {static_cast<int>(cols), static_cast<int>(rows)};
}

void Mesh::RecalculateGridNormals(glm::ivec2 shape) {
  Fresh();
  const std::size_t cols = shape.x > 1 ? static_cast<std::size_t>(shape.x) : 0;
  const std::size_t rows = shape.y > 1 ? static_cast<std::size_t>(shape.y) : 0;
  if (cols == 0 || rows == 0 || cols * rows != positions_.size() ||
      indices_.size() != (cols - 1) * (rows - 1) * 6) {
    RecalculateNormals();
    return;
  }
  normals_.resize(positions_.size());
  // Cell (i, j) has corners a (i, j), b (i + 1, j), c (i + 1, j + 1) and
  // d (i, j + 1), and triangles (a, c, b) and (a, d, c). Their unnormalised
  // normals, written out for edges along x and z:
  //   (a, c, b): (-dz (hb - ha), dx dz, dx (hb - hc))
  //   (a, d, c): ( dz (hd - hc), dx dz, -dx (hd - ha))
  // A vertex sums the triangles it is a corner of: both of the cell it is
  // a of, the first of the one it is b of, both of the one it is c of and
  // the second of the one it is d of. Each cell's parts are worked out once
  // into rows with a cell of zeros at both ends, and a row of zeros above
  // the top and below the bottom, so every vertex sums the same six terms
  // and four vertices go side by side.
  const std::size_t cells = cols - 1;
  const std::size_t stride = cols + 1;  // a zero cell, the cells, a zero cell
  // Kept between calls: the water asks every frame.
  thread_local std::vector<float> parts;
  const std::size_t plane = stride * (rows + 1);
  parts.resize(5 * plane);
  float* f1x = parts.data();
  float* f1z = f1x + plane;
  float* f2x = f1z + plane;
  float* f2z = f2x + plane;
  float* area = f2z + plane;
  // The zeros around the cells (the cells themselves are all written).
  for (float* part : {f1x, f1z, f2x, f2z, area}) {
    std::fill(part, part + stride, 0.0f);
    std::fill(part + rows * stride, part + plane, 0.0f);
    for (std::size_t r = 1; r < rows; ++r) part[r * stride] = part[r * stride + cols] = 0.0f;
  }
  // Padded row r holds the cells of grid row r - 1.
  for (std::size_t j = 0; j + 1 < rows; ++j) {
    const glm::vec3* row = &positions_[j * cols];
    const glm::vec3* next = row + cols;
    const float dz = next[0].z - row[0].z;
    const std::size_t at = (j + 1) * stride + 1;
    for (std::size_t i = 0; i < cells; ++i) {
      const float dx = row[i + 1].x - row[i].x;
      const float ha = row[i].y, hb = row[i + 1].y, hc = next[i + 1].y, hd = next[i].y;
      f1x[at + i] = -dz * (hb - ha);
      f1z[at + i] = dx * (hb - hc);
      f2x[at + i] = dz * (hd - hc);
      f2z[at + i] = -dx * (hd - ha);
      area[at + i] = dx * dz;
    }
  }
  using F4 = float __attribute__((vector_size(16)));
  const auto load = [](const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
  };
  for (std::size_t j = 0; j < rows; ++j) {
    // Cells of this row (the vertex is their a or b) and of the row below
    // (their c or d); vertex i's own cell is at i + 1, the one left at i.
    const std::size_t up = (j + 1) * stride, down = j * stride;
    glm::vec3* out = &normals_[j * cols];
    std::size_t i = 0;
    const auto finish = [&out](std::size_t k, float x, float y, float z) {
      const float len = std::sqrt(x * x + y * y + z * z);
      out[k] = len > 1e-12f ? glm::vec3(x, y, z) * (1.0f / len) : glm::vec3(0.0f, 1.0f, 0.0f);
    };
    for (; i + 4 <= cols; i += 4) {
      const std::size_t u = up + i, d = down + i;
      const F4 x = load(f1x + u + 1) + load(f2x + u + 1) + load(f1x + u) + load(f1x + d) + load(f2x + d) +
                   load(f2x + d + 1);
      const F4 z = load(f1z + u + 1) + load(f2z + u + 1) + load(f1z + u) + load(f1z + d) + load(f2z + d) +
                   load(f2z + d + 1);
      const F4 two{2.0f, 2.0f, 2.0f, 2.0f};
      const F4 y = two * load(area + u + 1) + load(area + u) + two * load(area + d) + load(area + d + 1);
      for (int l = 0; l < 4; ++l) finish(i + static_cast<std::size_t>(l), x[l], y[l], z[l]);
    }
    for (; i < cols; ++i) {
      const std::size_t u = up + i, d = down + i;
      const float x = f1x[u + 1] + f2x[u + 1] + f1x[u] + f1x[d] + f2x[d] + f2x[d + 1];
      const float z = f1z[u + 1] + f2z[u + 1] + f1z[u] + f1z[d] + f2z[d] + f2z[d + 1];
      const float y = 2.0f * area[u + 1] + area[u] + 2.0f * area[d] + area[d + 1];
      finish(i, x, y, z);
    }
  }
  Touch();
}

void Mesh::RecalculateBounds() {
  Fresh();
  if (positions_.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 lo = positions_.front();
  glm::vec3 hi = lo;
  for (const auto& p : positions_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
}

bool Mesh::IsWellFormed() const {
  Fresh();
  const std::size_t n = positions_.size();
  auto fits = [n](std::size_t m) { return m == 0 || m == n; };
  return fits(normals_.size()) && fits(uvs_.size()) && fits(colors_.size()) && indices_.size() % 3 == 0;
}

std::shared_ptr<Mesh> Mesh::MakeBox(const glm::vec3& size) {
  struct Face {
    glm::vec3 n, u, v;
  };
  // cross(u, v) == n for every face, so the winding below points outward.
  static constexpr std::array<Face, 6> kFaces{{
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  }};
  auto mesh = std::make_shared<Mesh>("Box");
  std::vector<glm::vec3> pos;
  std::vector<glm::vec3> nrm;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> idx;
  for (const Face& f : kFaces) {
    const auto base = static_cast<std::uint32_t>(pos.size());
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) {
      pos.push_back((f.n * 0.5f + f.u * c.x + f.v * c.y) * size);
      nrm.push_back(f.n);
      uv.emplace_back(c.x + 0.5f, c.y + 0.5f);
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->SetPositions(std::move(pos));
  mesh->SetNormals(std::move(nrm));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeSphere(float radius, int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  std::vector<Ring> rs;
  for (int r = 0; r <= rings; ++r) {
    const float phi = glm::pi<float>() * float(r) / float(rings);
    rs.push_back({radius * std::cos(phi), radius * std::sin(phi), {std::sin(phi), std::cos(phi)}});
  }
  auto mesh = std::make_shared<Mesh>("Sphere");
  Revolve(*mesh, rs, segments, 1.0f, 0.0f);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeCapsule(float radius, float height, int segments, int cap_rings) {
  segments = std::max(3, segments);
  cap_rings = std::max(1, cap_rings);
  height = std::max(height, 2.0f * radius);
  const float half = height * 0.5f - radius;  // centre of each hemisphere
  std::vector<Ring> rs;
  for (int r = 0; r <= cap_rings; ++r) {
    const float phi = glm::half_pi<float>() * float(r) / float(cap_rings);
    rs.push_back({half + radius * std::cos(phi), radius * std::sin(phi), {std::sin(phi), std::cos(phi)}});
  }
  for (int r = 0; r <= cap_rings; ++r) {
    const float phi = glm::half_pi<float>() + glm::half_pi<float>() * float(r) / float(cap_rings);
    rs.push_back({-half + radius * std::cos(phi), radius * std::sin(phi), {std::sin(phi), std::cos(phi)}});
  }
  auto mesh = std::make_shared<Mesh>("Capsule");
  Revolve(*mesh, rs, segments, 1.0f, 0.0f);
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeCylinder(float radius, float height, int segments) {
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  auto mesh = std::make_shared<Mesh>("Cylinder");
  Revolve(*mesh, {{h, radius, {1, 0}}, {-h, radius, {1, 0}}}, segments, 1.0f, 0.0f);
  // Flat caps with their own vertices so the rim stays sharp.
  std::vector<glm::vec3> pos = mesh->Positions();
  std::vector<glm::vec3> nrm = mesh->Normals();
  std::vector<glm::vec2> uv = mesh->Uvs();
  std::vector<std::uint32_t> idx = mesh->Indices();
  for (int side = 0; side < 2; ++side) {
    const float y = side == 0 ? h : -h;
    const glm::vec3 n(0.0f, side == 0 ? 1.0f : -1.0f, 0.0f);
    const auto centre = static_cast<std::uint32_t>(pos.size());
    pos.emplace_back(0.0f, y, 0.0f);
    nrm.push_back(n);
    uv.emplace_back(0.5f, 0.5f);
    for (int s = 0; s <= segments; ++s) {
      const float theta = glm::two_pi<float>() * float(s) / float(segments);
      pos.emplace_back(radius * std::cos(theta), y, radius * std::sin(theta));
      nrm.push_back(n);
      uv.emplace_back(0.5f + 0.5f * std::cos(theta), 0.5f + 0.5f * std::sin(theta));
    }
    for (int s = 0; s < segments; ++s) {
      const auto p = centre + 1 + std::uint32_t(s);
      if (side == 0)
        idx.insert(idx.end(), {centre, p + 1, p});
      else
        idx.insert(idx.end(), {centre, p, p + 1});
    }
  }
  mesh->SetPositions(std::move(pos));
  mesh->SetNormals(std::move(nrm));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakeQuad(const glm::vec2& size) {
  auto mesh = std::make_shared<Mesh>("Quad");
  const float x = size.x * 0.5f, y = size.y * 0.5f;
  mesh->SetPositions({{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}});
  mesh->SetNormals(std::vector<glm::vec3>(4, glm::vec3(0, 0, -1)));
  mesh->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetIndices({0, 2, 1, 0, 3, 2});
  return mesh;
}

std::shared_ptr<Mesh> Mesh::MakePlane(const glm::vec2& size, int subdivisions_x, int subdivisions_z) {
  const int nx = std::max(1, subdivisions_x);
  const int nz = std::max(1, subdivisions_z);
  auto mesh = std::make_shared<Mesh>("Plane");
  std::vector<glm::vec3> pos;
  std::vector<glm::vec2> uv;
  std::vector<std::uint32_t> idx;
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      const float u = float(i) / float(nx), v = float(j) / float(nz);
      pos.emplace_back((u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y);
      uv.emplace_back(u, v);
    }
  const int cols = nx + 1;
  for (int j = 0; j < nz; ++j)
    for (int i = 0; i < nx; ++i) {
      const auto a = std::uint32_t(j * cols + i);
      const auto b = a + 1;
      const auto d = a + std::uint32_t(cols);
      const auto c = d + 1;
      idx.insert(idx.end(), {a, c, b, a, d, c});
    }
  mesh->SetNormals(std::vector<glm::vec3>(pos.size(), glm::vec3(0, 1, 0)));
  mesh->SetPositions(std::move(pos));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  static const std::array<std::shared_ptr<Mesh>, 6> kShared{
      MakeBox(), MakeSphere(), MakeCapsule(), MakeCylinder(), MakeQuad(), MakePlane(),
  };
  return kShared[static_cast<std::size_t>(type)];
}

}  // namespace engine
