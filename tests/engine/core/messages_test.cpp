// Messages to objects by name and method: what a host's answers go through.
#include "engine/core/messages.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace {

class Listener final : public engine::Component {
 public:
  std::vector<std::string> got;
  void Answer(const std::string& arg) { got.push_back(arg); }
};
// Has no handler registered, so an object carrying it can be found by name and still not answer.
class Other final : public engine::Component {};

class MessagesTest : public kesto_test::WorldTest {
 protected:
  // Runs before each test, so the same method is registered repeatedly in one process. The tests
  // still expect a single call per message.
  void SetUp() override { engine::Messages::Register<Listener>("Answer", &Listener::Answer); }
};

TEST_F(MessagesTest, SendCallsTheRegisteredMethodOfTheNamedObject) {
  auto* a = world.CreateObject("ADManager").AddComponent<Listener>();
  auto* b = world.CreateObject("Elsewhere").AddComponent<Listener>();
  EXPECT_TRUE(engine::Messages::Of(world).Send("ADManager", "Answer", "skin_mfzs#true"));
  EXPECT_EQ(a->got, std::vector<std::string>{"skin_mfzs#true"});
  EXPECT_TRUE(b->got.empty());
}

TEST_F(MessagesTest, NoObjectOrNoHandlerIsOneWarningAndNothingCalled) {
  auto* a = world.CreateObject("ADManager").AddComponent<Listener>();
  world.CreateObject("PayManager").AddComponent<Other>();
  auto& m = engine::Messages::Of(world);
  EXPECT_FALSE(m.Send("NoSuchObject", "Answer", "x"));
  EXPECT_FALSE(m.Send("ADManager", "NoSuchMethod", "x"));
  EXPECT_FALSE(m.Send("PayManager", "Answer", "x"));
  EXPECT_TRUE(a->got.empty());
  // One warning for each failed send: an unknown object, an unknown method, and an object whose
  // component does not handle the method.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST_F(MessagesTest, APostedMessageArrivesAtTheStartOfItsFrameNotBefore) {
  auto* a = world.CreateObject("ADManager").AddComponent<Listener>();
  auto& m = engine::Messages::Of(world);
  m.Post("ADManager", "Answer", "first");
  // The last argument picks the frame counted from now: 3 means the third Step below. Without it
  // the message arrives in the first.
  m.Post("ADManager", "Answer", "later", 3);
  EXPECT_TRUE(a->got.empty());
  Step();
  EXPECT_EQ(a->got, std::vector<std::string>{"first"});
  Step();
  // The second frame delivers nothing: the first message is not repeated and the later one is not
  // yet due.
  EXPECT_EQ(a->got.size(), 1u);
  Step();
  EXPECT_EQ(a->got, (std::vector<std::string>{"first", "later"}));
  // Delivered messages leave the queue, so nothing remains to arrive again.
  EXPECT_EQ(m.PendingCount(), 0u);
}

}  // namespace
