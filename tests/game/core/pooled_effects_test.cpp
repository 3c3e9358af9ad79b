// Pooled effects end themselves and go back to the pool.
#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "game/core/effect_templates.h"
#include "game/core/object_pool.h"
#include "game/core/pooled_effects.h"
#include "game/core/track_links.h"
#include "support/world_fixture.h"

namespace {

using kesto_test::WorldTest;

class EffectsTest : public WorldTest {
 protected:
  void SetUp() override {
    game::RegisterEffectTemplates(world);
    world.RegisterTemplate("Prefabs/Misc/Rainbow", [](engine::SceneObject& r) {
      r.SetTag("Misc");
      // The rainbow's fade is read from this group's alpha, so it sits on the same object.
      r.AddComponent<engine::CanvasGroup>();
      r.AddComponent<game::Rainbow>();
    });
    pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
    for (auto [path, name, tag] :
         {std::tuple{"Prefabs/FX/CollectFX", "CollectFX", "FX"}, std::tuple{"Prefabs/Misc/3DText", "3DText", "Misc"},
          std::tuple{"Prefabs/Misc/Rainbow", "Rainbow", "Misc"}}) {
      pool->assetPaths.push_back(path);
      // One copy of each effect; the other settings keep their defaults.
      pool->assetDetails.push_back({game::PoolItemSettings{1}, name, tag});
    }
    pool->Init(nullptr);
    Step(5);
  }
  // The link is static and outlives the test, so without the reset it would go on referring to
  // this test's runner.
  void TearDown() override { game::TrackLinks::localPlayer.Reset(); }
  game::ObjectPool* pool = nullptr;
};

TEST_F(EffectsTest, ParticleEffectReturnsOnlyOnceItHasStopped) {
  auto* fx = pool->GetItemFromPool("FX", "CollectFX");
  auto* k = fx->GetComponent<game::KESTO_FX>();
  k->Initialize();
  EXPECT_TRUE(fx->ActiveSelf());
  EXPECT_TRUE(k->_ps->IsPlaying());
  int frames = 0;
  // The cap ends the loop if the effect never stops; the idle check below then fails instead of
  // the test hanging.
  while (fx->ActiveSelf() && frames < 600) {
    EXPECT_FALSE(pool->IsIdle(*fx));
    Step();
    ++frames;
    // Checked after the step: an effect still playing must not have been switched off in that
    // frame.
    if (k->_ps->IsPlaying()) {
      EXPECT_TRUE(fx->ActiveSelf());
    }
  }
  EXPECT_TRUE(pool->IsIdle(*fx));
  // Catches an effect that ends almost at once, which the loop alone would let through.
  EXPECT_GT(frames, 10);
}

TEST_F(EffectsTest, FloatingTextRisesFadesToHalfAndReturns) {
  auto* t = pool->GetItemFromPool("Misc", "3DText");
  // Starts at a height other than zero, so both the rise and the pool's later reset to zero show.
  t->GetTransform().SetLocalPosition({0, 2, 0});
  auto* text = t->GetComponent<game::Text3D>();
  text->Init("+5", 3.0f, 1.5f);
  EXPECT_EQ(text->textMesh->Text(), "+5");
  StepSeconds(0.5);
  EXPECT_TRUE(t->ActiveSelf());
  EXPECT_GT(t->GetTransform().LocalPosition().y, 2.0f);
  EXPECT_LT(text->textMesh->Color().a, 1.0f);
  // Now 0.8 seconds in all: the text was still up at 0.5 and must be back by here.
  StepSeconds(0.3);
  EXPECT_TRUE(pool->IsIdle(*t));
  // The return leaves the colour as the fade ended it.
  EXPECT_NEAR(text->textMesh->Color().a, 0.5f, 1e-4);
  EXPECT_NEAR(t->GetTransform().LocalPosition().y, 0.0f, 1e-4);  // the pool put it back at zero
}

TEST_F(EffectsTest, RainbowFadesWithDistanceAndLeavesOncePassed) {
  auto* r = pool->GetItemFromPool("Misc", "Rainbow");
  r->GetTransform().SetPosition({0, 0, 100});
  auto& runner = world.CreateObject("runner");
  game::TrackLinks::localPlayer = &runner;
  auto* cg = r->GetComponent<engine::CanvasGroup>();
  // The alpha follows (36 - distance) / 24, held between 0 and 1: at 24 away it is 12 / 24 = 0.5,
  // and at 12 away it is full. Five units past the rainbow it is still full and still lent.
  for (auto [z, alpha] : {std::pair{100.0f - 36.0f, 0.0f}, std::pair{100.0f - 24.0f, 0.5f},
                          std::pair{100.0f - 12.0f, 1.0f}, std::pair{100.0f + 5.0f, 1.0f}}) {
    runner.GetTransform().SetPosition({0, 0, z});
    Step();
    EXPECT_NEAR(cg->Alpha(), alpha, 1e-4) << z;
    EXPECT_TRUE(r->ActiveSelf()) << z;
  }
  // Now 5.5 units past, so the point of return lies between 5 and 5.5.
  runner.GetTransform().SetPosition({0, 0, 105.5f});
  Step();
  EXPECT_TRUE(pool->IsIdle(*r));
}

}  // namespace
