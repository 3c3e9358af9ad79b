/*
 * Turns the content of an XML root element into one Base64 text and back. Enciphering writes the
 * root's children out as XML, passes them through AES-256 and Base64 and stores the result as the
 * root's single child; deciphering takes the same steps in reverse and parses the result. No
 * marker is stored: the number of the root's children decides whether a document counts as
 * enciphered. RunOnFile wraps this for a file on disk and saves only after a change has succeeded.
 */
#include "platform/cipher/xml_cipher.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace platform::cipher {
namespace {

// A digit's position is its six-bit value: 'A' is 0 and '/' is 63. Encoding indexes the table and
// decoding searches it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes the length and the first bits from the lead byte, then adds six bits per following byte.
// For E2 82 AC, extra is 2 and cp goes from 0x2 to 0x82 to 0x20AC.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c >> 5) == 0x6) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 0xE) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c >> 3) == 0x1E) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // text is refused before it is read.
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n >> 6) != 0x2) return false;
      cp = (cp << 6) | (n & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the number of following bytes. C0 80 decodes to 0, below the 0x80 that a
    // two-byte form must reach, and is refused.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Lets unique_ptr release the context on each of the early returns in Aes.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

std::optional<std::string> Aes(std::string_view in, std::string_view key, bool encrypt) {
  // The cipher reads 32 bytes from the key pointer without being told a length, so the size has to
  // be checked first.
  if (!KeyProblem(key).empty()) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) return std::nullopt;
  // Padding makes the output at most one 16-byte block longer than the input, which the extra 32
  // bytes cover.
  std::string out(in.size() + 32, '\0');
  int n = 0;
  int total = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n,
                       reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1)
    return std::nullopt;
  total = n;
  // When enciphering, this writes the padded last block: 20 bytes give 16 from the update and 16
  // here. When deciphering, it checks the padding, and a wrong key or a cut text usually fails at
  // this point.
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + total, &n) != 1) return std::nullopt;
  total += n;
  out.resize(static_cast<std::size_t>(total));
  return out;
}

// pugixml hands out values with their entities already resolved, so they must be escaped again. A
// double quote matters only inside an attribute, which OpenTag delimits with quotes.
void EscapeInto(std::string& out, std::string_view s, bool attribute) {
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        if (attribute) {
          out += "&quot;";
        } else {
          out += c;
        }
        break;
      default: out += c;
    }
  }
}

// Leaves the tag open, so that OuterXml can end it with ">" and Leaf with " />".
void OpenTag(std::string& out, const pugi::xml_node& n) {
  out += '<';
  out += n.name();
  for (const pugi::xml_attribute& a : n.attributes()) {
    out += ' ';
    out += a.name();
    out += "=\"";
    EscapeInto(out, a.value(), true);
    out += '"';
  }
}

void Leaf(std::string& out, const pugi::xml_node& n) {
  switch (n.type()) {
    case pugi::node_element:  // one without children
      OpenTag(out, n);
      out += " />";
      return;
    case pugi::node_pcdata: EscapeInto(out, n.value(), false); return;
    case pugi::node_cdata:
      out += "<![CDATA[";
      out += n.value();
      out += "]]>";
      return;
    case pugi::node_comment:
      out += "<!--";
      out += n.value();
      out += "-->";
      return;
    case pugi::node_pi:
      out += "<?";
      out += n.name();
      if (*n.value() != '\0') {
        out += ' ';
        out += n.value();
      }
      out += "?>";
      return;
    // Other kinds, such as a document type, write nothing.
    default: return;
  }
}

// The node and everything below it, in document order. A loop over the
// tree rather than a call per level: a hostile file can nest deeper than
// the stack goes.
void OuterXml(std::string& out, const pugi::xml_node& top) {
  pugi::xml_node n = top;
  for (;;) {
    // An element with children is only opened here; its closing tag is written when the walk
    // climbs back out of it. For <a><b/></a> the output is <a>, then <b />, then </a>.
    if (n.type() == pugi::node_element && n.first_child()) {
      OpenTag(out, n);
      out += '>';
      n = n.first_child();
      continue;
    }
    Leaf(out, n);
    for (;;) {
      // Tested before the siblings are tried, as the walk would otherwise run on into the nodes
      // beside top.
      if (n == top) return;
      if (const pugi::xml_node next = n.next_sibling()) {
        n = next;
        break;
      }
      n = n.parent();
      out += "</";
      out += n.name();
      out += '>';
    }
  }
}

// How deep the elements below the node go (its children are at 1).
std::size_t Depth(const pugi::xml_node& top) {
  // Text and comments count as levels as well: below a in <a><b>x</b></a>, b is at 1 and its text
  // at 2, so the result is 2.
  std::size_t depth = 0, deepest = 0;
  pugi::xml_node n = top.first_child();
  if (!n) return 0;
  depth = 1;
  for (;;) {
    deepest = std::max(deepest, depth);
    if (n.first_child()) {
      n = n.first_child();
      ++depth;
      continue;
    }
    for (;;) {
      if (const pugi::xml_node next = n.next_sibling()) {
        n = next;
        break;
      }
      n = n.parent();
      // Reaching 0 means that the climb has arrived at top again and everything below it was
      // visited.
      if (--depth == 0) return deepest;
    }
  }
}

std::string TooDeep() { return "the XML is nested deeper than " + std::to_string(kMaxDepth) + " levels"; }

// Counts direct children of every kind, not just elements. The tests for an enciphered document
// rely on this number.
std::size_t ChildCount(const pugi::xml_node& n) {
  std::size_t count = 0;
  for (auto it = n.begin(); it != n.end(); ++it) ++count;
  return count;
}

void ClearChildren(pugi::xml_node& n) {
  while (n.first_child()) n.remove_child(n.first_child());
}

// Parses `xml` as the node's new content.
bool SetInnerXml(pugi::xml_node& n, const std::string& xml) {
  // The old children go first and are not restored if the parse fails, so a caller must discard
  // the document on false.
  ClearChildren(n);
  if (xml.empty()) return true;
  // The default flags drop comments and processing instructions; they are asked for here so that
  // both survive the round trip.
  return static_cast<bool>(
      n.append_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi));
}

ActionResult Fail(std::string message) { return {Outcome::Failed, std::move(message)}; }

}  // namespace

// An empty result means that the key can be used. Bytes are counted, not characters, so sixteen
// two-byte letters make a full key.
std::string KeyProblem(std::string_view key) {
  if (key.size() != 32) return "the key must be exactly 32 bytes, it has " + std::to_string(key.size());
  if (!IsValidUtf8(key)) return "the key is not valid UTF-8";
  return {};
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left over. "Hi" gives the value 0x486900, hence the digits 18, 6 and 36,
  // and "SGk=" with one fill character.
  if (i < bytes.size()) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') digits += c;
  // Whitespace is already gone, so wrapped or indented text passes, but the digits must come in
  // full groups of four.
  if (digits.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 4) {
    std::uint32_t v = 0;
    int fill = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = digits[i + static_cast<std::size_t>(k)];
      std::uint32_t d = 0;
      if (c == '=') {
        // Fill only at the very end, at most two.
        if (i + 4 != digits.size() || k < 2) return std::nullopt;
        ++fill;
      } else {
        // Once a fill character was seen, no digit may follow it in the group.
        if (fill > 0) return std::nullopt;
        // The length 64 leaves out the array's terminating zero, so a zero byte in the text is not
        // taken for a digit.
        const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
        if (at == nullptr) return std::nullopt;
        d = static_cast<std::uint32_t>(at - kAlphabet);
      }
      v = (v << 6) | d;
    }
    out += static_cast<char>((v >> 16) & 0xFF);
    // Each fill character takes one byte away: "SGk=" has one and gives two bytes, a group with
    // two gives one.
    if (fill < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (fill < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

std::string Encrypt(std::string_view text, std::string_view key) {
  const auto cipher = Aes(text, key, true);
  // An empty result always means failure, since padding turns even an empty text into 16 bytes, or
  // 24 digits.
  return cipher ? Base64Encode(*cipher) : std::string();
}

std::optional<std::string> Decrypt(std::string_view base64, std::string_view key) {
  const auto bytes = Base64Decode(base64);
  if (!bytes) return std::nullopt;
  auto plain = Aes(*bytes, key, false);
  // A wrong key can pass the padding check by chance, and the UTF-8 test catches most of those
  // results.
  if (!plain || !IsValidUtf8(*plain)) return std::nullopt;
  return plain;
}

std::string InnerXml(const pugi::xml_node& node) {
  std::string out;
  for (const pugi::xml_node& c : node.children()) OuterXml(out, c);
  return out;
}

std::string InnerText(const pugi::xml_node& node) {
  std::string out;
  // Every text below the node in document order (a walk, not a call per level).
  pugi::xml_node n = node.first_child();
  while (n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
    if (n.type() == pugi::node_element && n.first_child()) {
      n = n.first_child();
      continue;
    }
    while (n && n != node && !n.next_sibling()) n = n.parent();
    // The climb ended at the start node or ran out, so no text is left.
    if (!n || n == node) break;
    n = n.next_sibling();
  }
  return out;
}

ActionResult EncryptXml(pugi::xml_document& doc, std::string_view key) {
  if (const std::string problem = KeyProblem(key); !problem.empty()) return Fail(problem);
  pugi::xml_node root = doc.document_element();
  if (!root) return Fail("the document has no root element");
  engine::Log::InfoF("{}", root.name());
  engine::Log::InfoF("{}", ChildCount(root));
  // Checked before the document is touched, and with the same limit that deciphering applies to
  // its result.
  if (Depth(root) > kMaxDepth) return Fail(TooDeep());
  // An enciphered root has one text child, so a second run stops here instead of enciphering
  // twice. A plain document with a single child looks the same and is skipped too.
  if (ChildCount(root) < 2) {
    engine::Log::Info("Skipping encryption");
    return {Outcome::Skipped, "Skipping encryption"};
  }
  // Has to be computed before the children are cleared, because it is made from them. Afterwards
  // only the root's name remains readable.
  const std::string cipher = Encrypt(InnerXml(root), key);
  engine::Log::Info("Encrypted!");
  ClearChildren(root);
  while (root.first_attribute()) root.remove_attribute(root.first_attribute());
  root.append_child(pugi::node_pcdata).set_value(cipher.c_str());
  return {Outcome::Changed, "Encrypted!"};
}

ActionResult DecryptXml(pugi::xml_document& doc, std::string_view key) {
  if (const std::string problem = KeyProblem(key); !problem.empty()) return Fail(problem);
  pugi::xml_node root = doc.document_element();
  if (!root) return Fail("the document has no root element");
  if (ChildCount(root) > 1) return {Outcome::Skipped, "the file is not enciphered"};
  const auto plain = Decrypt(InnerText(root), key);
  if (!plain) return Fail("the content does not decipher with this key");
  // From here on the old content is gone, so after a failure the document is not to be used;
  // RunOnFile returns without saving it.
  if (!SetInnerXml(root, *plain)) return Fail("the deciphered content is not XML");
  if (Depth(root) > kMaxDepth) return Fail(TooDeep());
  return {Outcome::Changed, "Decrypted"};
}

ActionResult CheckForEncryption(pugi::xml_document& doc, std::string_view key) {
  pugi::xml_node root = doc.document_element();
  // Unlike DecryptXml, this lets a plain document pass before the key is examined, so a bad key
  // matters only when there is something to decipher.
  if (!root || ChildCount(root) > 1) return {Outcome::Skipped, "not enciphered"};
  if (const std::string problem = KeyProblem(key); !problem.empty()) return Fail(problem);
  // InnerXml serves as well as InnerText here, as no Base64 character is changed by escaping.
  const auto plain = Decrypt(InnerXml(root), key);
  if (!plain) return Fail("the content does not decipher with this key");
  while (root.first_attribute()) root.remove_attribute(root.first_attribute());
  if (!SetInnerXml(root, *plain)) return Fail("the deciphered content is not XML");
  if (Depth(root) > kMaxDepth) return Fail(TooDeep());
  return {Outcome::Changed, "Decrypted"};
}

bool IsSafeAssetName(std::string_view name) {
  // Any ".." is refused, even inside a name such as "a..b".
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

ActionResult RunOnFile(Action action, const std::filesystem::path& folder, std::string_view asset_name,
                       std::string_view key) {
  if (!IsSafeAssetName(asset_name))
    return Fail("the asset name must name a file inside the folder (no path separators or \"..\")");
  if (const std::string problem = KeyProblem(key); !problem.empty()) return Fail(problem);
  // The extension is added here, so the caller passes "levels" for levels.xml.
  const std::filesystem::path file = folder / (std::string(asset_name) + ".xml");
  std::string text;
  if (!engine::ReadFile(file, text)) return Fail("cannot read " + file.string());
  pugi::xml_document doc;
  // Declaration, comments and processing instructions are not kept by default and would be missing
  // from the saved file.
  const unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi;
  if (const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), flags); !parsed)
    return Fail(file.string() + " is not XML: " + parsed.description());
  // The document node lies one step above the root, which itself counts as level 1 here, hence the
  // extra level.
  if (Depth(doc) > kMaxDepth + 1) return Fail(file.string() + ": " + TooDeep());
  if (action == Action::Encrypt) engine::Log::Info(std::string(asset_name));
  const ActionResult result = action == Action::Encrypt ? EncryptXml(doc, key) : DecryptXml(doc, key);
  // Skipped and failed runs leave before the save, so the file on disk stays as it was.
  if (result.outcome != Outcome::Changed) return result;
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  if (!engine::WriteFileAtomic(file, out.str())) return Fail("cannot write " + file.string());
  return result;
}

}  // namespace platform::cipher
