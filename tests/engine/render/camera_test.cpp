/*
 * Checks how a camera maps between world points, screen pixels and rays, and which camera counts
 * as the main one. Most tests build cameras through MakeCamera, which sets a 540 by 960 pixel
 * view, so expected pixels can be worked out by hand. The round-trip suite feeds the result of one
 * projection into its inverse and into a ray. The main-camera test is one ordered script: each
 * step relies on the enabled, active and tag state left by the steps before it.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

class CameraTest : public WorldTest {
 protected:
  // Tags and poses the object before adding the camera, so the component never exists here under
  // another tag. The world holds the object; callers only borrow the reference.
  Camera& MakeCamera(const glm::vec3& pos, const glm::vec3& euler, const std::string& tag = "MainCamera") {
    auto& o = world.CreateObject("Camera");
    o.SetTag(tag);
    o.GetTransform().SetPosition(pos);
    o.GetTransform().SetEulerAngles(euler);
    auto* cam = o.AddComponent<Camera>();
    cam->SetPixelSize(glm::vec2(540.0f, 960.0f));
    return *cam;
  }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, PointAheadIsAtScreenCentreWithItsDistance) {
  Camera& cam = MakeCamera({0, 2, -10}, {0, 0, 0});
  const glm::vec3 s = cam.WorldToScreenPoint({0, 2, 5});
  // The centre is half of 540 by 960, and z is the depth from the camera: 5 - (-10) = 15.
  ExpectNear(s, {270.0f, 480.0f, 15.0f}, 1e-3f);
  // Right and up in the world are right and up on the screen.
  const glm::vec3 r = cam.WorldToScreenPoint({1, 3, 5});
  EXPECT_GT(r.x, 270.0f);
  EXPECT_GT(r.y, 480.0f);
}

TEST_F(CameraTest, TopEdgeOfTheViewMatchesTheFieldOfView) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam.SetFieldOfView(90.0f);
  // At depth 10 a 90 degree vertical view spans y in [-10, 10].
  const glm::vec3 top = cam.WorldToScreenPoint({0, 10, 10});
  EXPECT_NEAR(top.y, 960.0f, 1e-2f);
  // Pixel y runs upwards from the bottom edge, so y = 0 at depth 10 gives world y = -10.
  ExpectNear(cam.ScreenToWorldPoint({270.0f, 0.0f, 10.0f}), {0, -10, 10}, 1e-3f);
}

struct Pose {
  glm::vec3 pos, euler;
  bool ortho;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<Pose> {};

// World -> screen -> world returns the point for tilted, turned and
// orthographic cameras, and the ray through the screen point passes through it.
TEST_P(CameraRoundTrip, WorldScreenWorldAndRay) {
  const Pose& pose = GetParam();
  Camera& cam = MakeCamera(pose.pos, pose.euler);
  cam.SetOrthographic(pose.ortho);
  cam.SetOrthographicSize(8.0f);
  const Transform& t = cam.GetTransform();
  // Offsets in the camera's own frame, all with positive z, so they lie ahead of it in every pose
  // and local.z is the expected depth.
  for (const glm::vec3 local : {glm::vec3(0, 0, 5), glm::vec3(2, -1, 12), glm::vec3(-3, 4, 40)}) {
    const glm::vec3 world_p = t.Position() + t.Rotation() * local;
    const glm::vec3 s = cam.WorldToScreenPoint(world_p);
    EXPECT_NEAR(s.z, local.z, 1e-3f);
    // The tolerance grows with depth, from 0.01 at 5 to 0.08 at 40.
    ExpectNear(cam.ScreenToWorldPoint(s), world_p, 2e-3f * local.z);
    const Ray ray = cam.ScreenPointToRay({s.x, s.y});
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // Gives the distance along the ray only because the direction has unit length, which is
    // checked just before.
    const float along = glm::dot(world_p - ray.origin, ray.direction);
    EXPECT_GT(along, 0.0f);
    EXPECT_NEAR(glm::distance(ray.GetPoint(along), world_p), 0.0f, 2e-3f * local.z);
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - t.Position(), t.Forward()), cam.NearClip(), 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTrip,
                         ::testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, false}, Pose{{0, 12, -8}, {35, 0, 0}, false},
                                           Pose{{5, 3, 1}, {10, -120, 15}, false}, Pose{{0, 20, 0}, {90, 0, 0}, false},
                                           Pose{{1, 2, 3}, {20, 30, 0}, true}));

TEST_F(CameraTest, ScreenSizeComesFromTheInputViewport) {
  auto& o = world.CreateObject("Cam");
  auto* cam = o.AddComponent<Camera>();
  EXPECT_EQ(cam->PixelSize(), glm::vec2(540.0f, 960.0f));  // no input system yet
  // The viewport is narrower than the 1000 pixel window, so 540 must come from the second
  // argument.
  Input::Of(world).SetWindow({1000, 960}, {230.0f, 0.0f, 540.0f, 960.0f});
  EXPECT_EQ(cam->PixelSize(), glm::vec2(540.0f, 960.0f));
  Input::Of(world).SetWindow({1080, 1920}, {0.0f, 0.0f, 1080.0f, 1920.0f});
  EXPECT_EQ(cam->PixelSize(), glm::vec2(1080.0f, 1920.0f));
  EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 540.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& other = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
  Camera& second = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  first.SetEnabled(true);  // re-enabled cameras go to the back of the line
  EXPECT_EQ(Camera::Main(), &second);
  // Deactivating the object takes its camera out too, which leaves the re-enabled first one next
  // in line.
  second.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), &first);
  world.Destroy(first.Object());
  EXPECT_EQ(Camera::Main(), nullptr);  // gone at once, before the end of the frame
  Step();
  EXPECT_EQ(Camera::Main(), nullptr);
  // A tag changed on an existing camera counts without re-enabling it.
  other.Object().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &other);
}

TEST_F(CameraTest, BadLensValuesAreRefusedWithALogLine) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam.SetClipPlanes(5.0f, 1.0f);
  EXPECT_FLOAT_EQ(cam.NearClip(), 0.3f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "clip planes 5 .. 1 ignored"));
  cam.SetFieldOfView(500.0f);
  // Unlike the clip planes, which keep their old values, the angle is clamped: 500 becomes 179.
  EXPECT_FLOAT_EQ(cam.FieldOfView(), 179.0f);
}

}  // namespace
}  // namespace engine
