// libFuzzer target: the configuration-file cipher's deciphering side, on
// cipher text as found in a file and on whatever a key deciphers to.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "platform/cipher/xml_cipher.h"

namespace {
// A key of the fuzz target's own; any 32 bytes serve.
constexpr std::string_view kKey = "fuzzing-key-not-used-anywhere-32";
static_assert(kKey.size() == 32);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::Log::SetConsoleEnabled(false);
    return true;
  }();
  (void)quiet;
  using namespace platform::cipher;
  const std::string input(reinterpret_cast<const char*>(data), size);

  // The input as the Base64 text of an enciphered file's root.
  (void)Decrypt(input, kKey);
  pugi::xml_document doc;
  if (doc.load_string(("<root>" + input + "</root>").c_str())) {
    (void)DecryptXml(doc, kKey);
    pugi::xml_document again;
    if (again.load_string(("<root>" + input + "</root>").c_str())) (void)CheckForEncryption(again, kKey);
  }

  // The input as what a file deciphers to: enciphered here, then deciphered
  // in place the way the tool does it.
  pugi::xml_document sealed;
  if (sealed.load_string(("<root>" + Encrypt(input, kKey) + "</root>").c_str())) {
    const ActionResult r = DecryptXml(sealed, kKey);
    if (r.outcome == Outcome::Changed) (void)InnerXml(sealed.document_element());
  }
  return 0;
}
