// Every character of the catalogue has a model of its own: built from its
// look, animated by the shared controller, and unlike every other one.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/config.h"
#include "game/run/character_model.h"
#include "game/run/character_models.h"
#include "support/world_fixture.h"

namespace {

// Reads the ids straight from the catalogue's XML, in file order, so the models are checked
// against the data itself. If the file cannot be loaded, the expectation fails and the list comes
// back empty.
std::vector<std::string> CatalogueIds() {
  pugi::xml_document doc;
  const auto path = game::Config::AssetDir() / "xml" / "Characters.xml";
  EXPECT_TRUE(doc.load_file(path.c_str())) << path;
  std::vector<std::string> ids;
  for (pugi::xml_node c : doc.child("Characters").children("Character")) ids.emplace_back(c.attribute("id").value());
  return ids;
}

// What a model looks like apart from the run's colour: each renderer's mesh,
// colour and size, rounded.
using Piece = std::tuple<std::uint64_t, int, int, int, int, int, int>;
// Collects one entry for each renderer. A multiset ignores the order in which the parts were built
// but still counts equal parts, such as two like arms. The model must carry a CharacterModel.
std::multiset<Piece> LookOf(engine::SceneObject& model) {
  auto* cm = model.GetComponent<game::CharacterModel>();
  std::multiset<Piece> look;
  for (auto* r : model.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    bool colour = false;
    // Parts that take the run's colour are marked, as their colour says nothing about the
    // character; their mesh and size still count.
    for (auto& c : cm->colourRenderers) colour = colour || c.Get() == r;
    const glm::vec4 col = r->SharedMaterial() ? r->SharedMaterial()->Color() : glm::vec4(0.0f);
    const glm::vec3 s = r->GetTransform().LossyScale();
    // Rounds to hundredths, so 0.254 becomes 25 and tiny float differences do not make two looks
    // unlike.
    auto q = [](float v) { return static_cast<int>(std::lround(v * 100.0f)); };
    // A colour channel from 0 to 1 becomes 0 to 100, so -1 cannot be mistaken for a real colour.
    look.insert({r->GetMesh()->Id(), colour ? -1 : q(col.r), colour ? -1 : q(col.g), colour ? -1 : q(col.b), q(s.x),
                 q(s.y), q(s.z)});
  }
  return look;
}

class CharacterModelsTest : public kesto_test::WorldTest {
 protected:
  // The templates have to be registered first, since the tests create the models by template path.
  void SetUp() override { game::RegisterCharacterTemplates(world); }
};

TEST_F(CharacterModelsTest, EveryCatalogueCharacterBuildsAModelUnlikeAnyOther) {
  const std::vector<std::string> ids = CatalogueIds();
  ASSERT_FALSE(ids.empty());
  std::vector<std::multiset<Piece>> looks;
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    engine::SceneObject* model = world.Instantiate(game::CharacterTemplatePath(id));
    ASSERT_NE(model, nullptr);
    auto* cm = model->GetComponent<game::CharacterModel>();
    ASSERT_NE(cm, nullptr);
    ASSERT_NE(cm->anim.Get(), nullptr);
    // Compares pointers: the models share one controller instead of each building an equal one.
    EXPECT_EQ(cm->anim->Controller(), game::CharacterModel::SharedController().get());
    EXPECT_FALSE(cm->colourRenderers.empty());
    for (auto* joint : {cm->torso.Get(), cm->head.Get(), cm->hipL.Get(), cm->hipR.Get(), cm->shoulderL.Get(),
                        cm->shoulderR.Get()})
      EXPECT_NE(joint, nullptr);
    std::multiset<Piece> look = LookOf(*model);
    // More than the bare figure (suit, face, two arms, two legs).
    EXPECT_GT(look.size(), 6u);
    // Each look is compared with all earlier ones, so four characters make six comparisons. One
    // entry is added for each id, which keeps looks[i] and ids[i] on the same character.
    for (std::size_t i = 0; i < looks.size(); ++i) EXPECT_NE(look, looks[i]) << "looks like " << ids[i];
    looks.push_back(std::move(look));
  }
}

// The opposite direction of the test above: a look whose id is not in the catalogue could not be
// reached from it. The default character has to be listed as well.
TEST_F(CharacterModelsTest, EveryLookBelongsToACatalogueCharacter) {
  const std::vector<std::string> ids = CatalogueIds();
  for (const std::string& id : game::CharacterLookIds())
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  EXPECT_NE(std::find(ids.begin(), ids.end(), game::kDefaultCharacterId), ids.end());
}

TEST_F(CharacterModelsTest, TheRunCyclePosesTheLegsInTurn) {
  engine::SceneObject* model = world.Instantiate(game::CharacterTemplatePath(game::kDefaultCharacterId));
  auto* cm = model->GetComponent<game::CharacterModel>();
  cm->SetPushing(true);
  // Gives the animator time to pass from its first state into the run.
  Step(2);
  ASSERT_EQ(cm->anim->CurrentStateName(), game::CharacterModel::kRunState);
  // A quarter of the cycle in: one leg forward, the other back.
  StepSeconds(0.6 * 0.25);
  // glm returns radians, hence the conversion in the limit below.
  const float left = glm::eulerAngles(cm->hipL->GetTransform().LocalRotation()).x;
  const float right = glm::eulerAngles(cm->hipR->GetTransform().LocalRotation()).x;
  // Needed next to the mirror check: two legs hanging still at 0 would also be each other's
  // opposite.
  EXPECT_GT(std::abs(left), glm::radians(10.0f));
  EXPECT_NEAR(left, -right, 1e-3f);
}

}  // namespace
