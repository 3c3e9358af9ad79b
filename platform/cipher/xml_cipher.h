#pragma once
// The configuration-file cipher: an enciphered XML file keeps its root
// element, whose content becomes one text node with the Base64 form of the
// AES-256 (ECB, PKCS7) cipher text of the root's inner XML.
//
// The key is never part of the program: the caller reads it from the
// developer's setting and passes it in. It is never logged.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace platform::cipher {

// Empty when `key` is usable: exactly 32 bytes of valid UTF-8. Otherwise the
// reason (which never quotes the key).
std::string KeyProblem(std::string_view key);

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with "=" fill; whitespace is skipped. Nothing on bad input.
std::optional<std::string> Base64Decode(std::string_view text);

// Base64 of the cipher text of `text`. The key must pass KeyProblem.
std::string Encrypt(std::string_view text, std::string_view key);
// The plain text, or nothing when the input does not decode or decipher.
std::optional<std::string> Decrypt(std::string_view base64, std::string_view key);

// The node's children written as the .NET document model writes InnerXml:
// no added whitespace, double-quoted attributes, empty elements as "<a />".
std::string InnerXml(const pugi::xml_node& node);
// All children of the node as one text (elements contribute their text).
std::string InnerText(const pugi::xml_node& node);

// Configuration files are a few levels deep; a file nested deeper than this
// (below the root) is refused rather than enciphered or written.
constexpr std::size_t kMaxDepth = 256;

enum class Outcome { Changed, Skipped, Failed };
struct ActionResult {
  Outcome outcome = Outcome::Failed;
  std::string message;
};

// A root with two or more child nodes is enciphered; fewer is taken as
// enciphered already and skipped ("Skipping encryption").
ActionResult EncryptXml(pugi::xml_document& doc, std::string_view key);
// A root with at most one child node is deciphered in place (its attributes
// stay); two or more is plain and left alone.
ActionResult DecryptXml(pugi::xml_document& doc, std::string_view key);
// Deciphers an enciphered document in place, dropping the root's attributes.
ActionResult CheckForEncryption(pugi::xml_document& doc, std::string_view key);

// An asset name names one file directly inside the folder: not empty, no
// path separators, no "..", no control characters.
bool IsSafeAssetName(std::string_view name);

enum class Action { Encrypt, Decrypt };
// Runs an action on folder/<name>.xml and saves it there (write to a
// temporary file, then rename), logging what the tool reports. The file is
// left unchanged on any failure.
ActionResult RunOnFile(Action action, const std::filesystem::path& folder, std::string_view asset_name,
                       std::string_view key);

}  // namespace platform::cipher
