/*
 * Checks the XML cipher at three levels: strings against fixed reference vectors, documents in
 * memory, and files in a scratch folder. The file tests run RunOnFile and then compare the file's
 * bytes or its parsed content, since a skipped or failed action has to leave the file as it was.
 * Most tests share the key that Key reads from the test data folder.
 */
#include "platform/cipher/xml_cipher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace platform::cipher {
namespace {

// EXPECT records a failed read but does not stop the test, which then goes on with whatever was
// read; the checks that use the key are likely to fail as well.
std::string Key() {
  std::string key;
  EXPECT_TRUE(engine::ReadFile(std::string(KESTO_TEST_DATA_DIR) + "/platform/cipher/test.key", key));
  return key;
}

// Fixed ciphertexts can be compared because the same text and key give the same output each time.
// The empty text still yields 24 base64 characters, which is 16 bytes: a whole block of padding.
TEST(XmlCipher, MatchesTheReferenceVectors) {
  // Made with the OpenSSL command line (see README.md next to the test key).
  const std::pair<std::string, std::string> vectors[] = {
      {"<item id=\"a\"><Cost>5</Cost></item><item id=\"b\" />",
       "4Zs8ArMle8hNVdYYlzr3pgC6MRfmG+TYN8qEByuvo+mOZ0kGBqwIhQdga/elhqQAvN9t4CZM1wMLTl0L9FHvVA=="},
      {"", "UQ7jyzDXs+9xAAz5vt1/jQ=="},
      {"<id>字</id><b x=\"1&amp;2\" />", "+tZok4IryRuCVpwVI65gXKiveUyEbabaNllhq0jDEoA="},
  };
  const std::string key = Key();
  for (const auto& [plain, cipher] : vectors) {
    EXPECT_EQ(Encrypt(plain, key), cipher);
    EXPECT_EQ(Decrypt(cipher, key), plain);
  }
}

// The length that counts is in bytes, not characters: ten three-byte characters and two ASCII ones
// make 32. The right length is not enough, as the last four entries are 32 bytes long and refused
// for malformed UTF-8.
TEST(XmlCipher, RefusesKeysThatAreNotThirtyTwoBytesOfUtf8) {
  const std::pair<std::string, bool> keys[] = {
      {std::string(32, 'k'), true},
      {std::string(31, 'k'), false},
      {std::string(33, 'k'), false},
      {"字字字字字字字字字字k0", true},                // 30 + 2 bytes
      {std::string(31, 'k') + "\xff", false},          // not UTF-8
      {std::string(30, 'k') + "\xc0\x80", false},      // overlong NUL
      {std::string(29, 'k') + "\xed\xa0\x80", false},  // a surrogate
      {std::string(31, 'k') + "\xe5", false},          // cut inside a character
  };
  for (const auto& [key, ok] : keys) {
    // An empty string means the key is usable; otherwise the text is the reason, and it must not
    // contain the key, since it may end up in a message.
    const std::string problem = KeyProblem(key);
    EXPECT_EQ(problem.empty(), ok) << problem;
    EXPECT_EQ(problem.find(key), std::string::npos) << "the reason must not quote the key";
  }
}

TEST(XmlCipher, DecryptRefusesBadInputWithoutCrashing) {
  const std::string key = Key();
  const std::string wrong_key(32, 'x');
  // Covers characters outside the alphabet, a length that is no multiple of four, missing and
  // misplaced padding signs, \"AAAA\", which is valid base64 but only three bytes and so no full
  // block, and empty input.
  for (const std::string bad :
       {"not base64!", "abc", "UQ7jyzDXs+9xAAz5vt1/jQ=", "=UQ7jyzDXs+9xAAz5vt1/jQ=", "AAAA", ""})
    EXPECT_FALSE(Decrypt(bad, key)) << bad;
  // This is well-formed base64 of whole blocks, so the refusal can only come after deciphering.
  // Text and keys are fixed, so the outcome does not vary between runs.
  EXPECT_FALSE(
      Decrypt("4Zs8ArMle8hNVdYYlzr3pgC6MRfmG+TYN8qEByuvo+mOZ0kGBqwIhQdga/elhqQAvN9t4CZM1wMLTl0L9FHvVA==", wrong_key));
}

// Spaces are allowed, while separators of either kind, colons and line breaks are not. Two dots
// are refused wherever they stand, so \"x..y\" fails although it does not leave the folder.
TEST(XmlCipher, AssetNamesStayInsideTheFolder) {
  const std::pair<const char*, bool> names[] = {
      {"Characters", true}, {"level data 2", true}, {"", false},     {"..", false},     {"../Characters", false},
      {"a/b", false},       {"a\\b", false},        {"x..y", false}, {"C:evil", false}, {"line\nbreak", false}};
  for (const auto& [name, ok] : names) EXPECT_EQ(IsSafeAssetName(name), ok) << name;
}

// googletest builds a new fixture for each test, so each one starts with an empty folder. The
// process id in the name keeps test processes running side by side apart.
class XmlCipherFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kesto_cipher_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Takes the name without its extension, as RunOnFile does, and writes in binary so that Get can
  // be compared byte for byte.
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / (name + ".xml"), std::ios::binary) << text;
  }
  std::string Get(const std::string& name) {
    std::string s;
    engine::ReadFile(dir_ / (name + ".xml"), s);
    return s;
  }
  std::filesystem::path dir_;
};

TEST_F(XmlCipherFile, EncipherThenDecipherGivesBackTheChildrenButNotTheRootAttributes) {
  Put("Characters",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Characters kind=\"skins\">\n  <item "
      "id=\"a\"><Cost>5</Cost></item>\n"
      "  <item id=\"b\" />\n</Characters>\n");
  const std::string key = Key();
  // Must exist before the first RunOnFile, or the messages checked below would not be captured.
  engine::LogCapture log;
  ASSERT_EQ(RunOnFile(Action::Encrypt, dir_, "Characters", key).outcome, Outcome::Changed);
  EXPECT_TRUE(log.Contains("Encrypted!"));
  EXPECT_TRUE(log.Contains("Characters"));
  EXPECT_TRUE(log.Contains("2"));  // the root's child count
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Get("Characters").c_str()));
  // This is the first reference vector, whose plain text has no line breaks or indentation: the
  // whitespace between the children is dropped before enciphering.
  EXPECT_EQ(doc.document_element().text().as_string(),
            std::string("4Zs8ArMle8hNVdYYlzr3pgC6MRfmG+TYN8qEByuvo+mOZ0kGBqwIhQdga/elhqQAvN9t4CZM1wMLTl0L9FHvVA=="));
  EXPECT_FALSE(doc.document_element().attribute("kind"));
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text.find(key), std::string::npos) << "the key must never be logged";

  // Enciphering again is skipped and leaves the file as it is.
  const std::string enciphered = Get("Characters");
  // Cleared so that the \"Skipping encryption\" line can only come from the second run.
  log.Clear();
  EXPECT_EQ(RunOnFile(Action::Encrypt, dir_, "Characters", key).outcome, Outcome::Skipped);
  EXPECT_TRUE(log.Contains("Skipping encryption"));
  EXPECT_EQ(Get("Characters"), enciphered);

  ASSERT_EQ(RunOnFile(Action::Decrypt, dir_, "Characters", key).outcome, Outcome::Changed);
  ASSERT_TRUE(doc.load_string(Get("Characters").c_str()));
  // Compares the children and not the whole file, because the root's attribute and the original
  // whitespace do not come back.
  EXPECT_EQ(InnerXml(doc.document_element()), "<item id=\"a\"><Cost>5</Cost></item><item id=\"b\" />");
}

// Skipped means there was nothing to do, here deciphering a file whose root holds plain elements.
// Failed covers text that is not base64, a key that does not fit, a name with a path in it and a
// key of the wrong length. Whatever the outcome, the three files must keep their exact bytes.
TEST_F(XmlCipherFile, LeavesFilesAloneWhenThereIsNothingToDoOrItFails) {
  const std::string plain = "<?xml version=\"1.0\"?>\n<root><a /><b /></root>\n";
  const std::string broken = "<?xml version=\"1.0\"?>\n<root>not*base64</root>\n";
  const std::string other_key =
      "<?xml "
      "version=\"1.0\"?>\n<root>qFhzOjG+jKpHzrouC9sC629yszzU4ReMoYvtfofMrCzDkbqNdc3FnwL7ie1c9Lxr7mzTCbZcqNKiZgA0BPaZNQ="
      "=</root>\n";
  Put("plain", plain);
  Put("broken", broken);
  Put("other", other_key);
  const std::string key = Key();
  EXPECT_EQ(RunOnFile(Action::Decrypt, dir_, "plain", key).outcome, Outcome::Skipped);
  EXPECT_EQ(RunOnFile(Action::Decrypt, dir_, "broken", key).outcome, Outcome::Failed);
  EXPECT_EQ(RunOnFile(Action::Decrypt, dir_, "other", std::string(32, 'z')).outcome, Outcome::Failed);
  EXPECT_EQ(RunOnFile(Action::Encrypt, dir_, "../plain", key).outcome, Outcome::Failed);
  EXPECT_EQ(RunOnFile(Action::Encrypt, dir_, "plain", "short").outcome, Outcome::Failed);
  EXPECT_EQ(Get("plain"), plain);
  EXPECT_EQ(Get("broken"), broken);
  EXPECT_EQ(Get("other"), other_key);
}

TEST(XmlCipher, CheckForEncryptionDeciphersInPlace) {
  const std::string key = Key();
  pugi::xml_document doc;
  // The attribute on the root is there to show that deciphering in place drops it too.
  ASSERT_TRUE(doc.load_string(("<root a=\"1\">" + Encrypt("<x>1</x><y />", key) + "</root>").c_str()));
  EXPECT_EQ(CheckForEncryption(doc, key).outcome, Outcome::Changed);
  EXPECT_EQ(InnerXml(doc.document_element()), "<x>1</x><y />");
  EXPECT_FALSE(doc.document_element().attribute("a"));
  // The first call left plain elements in the same document, so the second finds nothing to
  // decipher.
  EXPECT_EQ(CheckForEncryption(doc, key).outcome, Outcome::Skipped) << "a plain document comes back unchanged";
}

// Nested(2) gives <a><a>x</a></a>: depth counts the elements, and the text inside adds one more
// level.
std::string Nested(std::size_t depth) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += "<a>";
  s += "x";
  for (std::size_t i = 0; i < depth; ++i) s += "</a>";
  return s;
}

// A hostile file nests far deeper than any configuration file: the tool
// neither overflows its stack walking it nor writes it back indented (which
// grows with the square of the depth); it refuses with a clear reason.
TEST_F(XmlCipherFile, DeepNestingIsRefusedAndLeavesTheFileAlone) {
  // Tests both sides of the limit, 256 as the message below states it. Nested(255) plus its text
  // makes 256 levels and passes in both directions; Nested(256) makes 257 and is refused.
  const std::string key = Key();
  // The innermost text is a level of its own.
  const std::string ok = "<root>" + Nested(kMaxDepth - 1) + "<b /></root>";
  Put("ok", ok);
  ASSERT_EQ(RunOnFile(Action::Encrypt, dir_, "ok", key).outcome, Outcome::Changed);
  ASSERT_EQ(RunOnFile(Action::Decrypt, dir_, "ok", key).outcome, Outcome::Changed);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Get("ok").c_str()));
  EXPECT_EQ(InnerXml(doc.document_element()), Nested(kMaxDepth - 1) + "<b />");

  const std::string deep = "<root>" + Nested(300000) + "<b /></root>";
  // Encrypt works on a string and does not look at nesting. The file itself is therefore flat, and
  // its depth only appears once RunOnFile has deciphered it.
  const std::string deep_cipher = "<root>" + Encrypt(Nested(200000), key) + "</root>";
  const std::string past = "<root>" + Nested(kMaxDepth) + "<b /></root>";
  Put("deep", deep);
  Put("deep_cipher", deep_cipher);
  Put("past", past);
  for (const auto& [action, name] : {std::pair{Action::Encrypt, "deep"}, std::pair{Action::Decrypt, "deep_cipher"},
                                     std::pair{Action::Encrypt, "past"}}) {
    const ActionResult r = RunOnFile(action, dir_, name, key);
    EXPECT_EQ(r.outcome, Outcome::Failed) << name;
    EXPECT_NE(r.message.find("nested deeper than 256 levels"), std::string::npos) << r.message;
  }
  EXPECT_EQ(Get("deep"), deep);
  EXPECT_EQ(Get("deep_cipher"), deep_cipher);
  EXPECT_EQ(Get("past"), past);
}

// The depth limit belongs to the file action; these two helpers have none and must cope with
// 300,000 levels. InnerText joins the texts in document order, the deep \"x\" before the \"y\" of
// the later sibling.
TEST(XmlCipher, InnerXmlAndTextWalkDeepTreesWithoutRecursing) {
  pugi::xml_document doc;
  const std::string deep = Nested(300000);
  ASSERT_TRUE(doc.load_string(("<root>" + deep + "<c>y</c></root>").c_str()));
  EXPECT_EQ(InnerXml(doc.document_element()), deep + "<c>y</c>");
  EXPECT_EQ(InnerText(doc.document_element()), "xy");
}

}  // namespace
}  // namespace platform::cipher
