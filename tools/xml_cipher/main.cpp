// kesto-xml-cipher: enciphers or deciphers one XML configuration file in
// place, inside the folder it is given.
//
// The key is the developer's setting, read from (first found):
//   --key-file FILE, the environment variable KESTO_XML_CIPHER_KEY, or
//   $XDG_CONFIG_HOME/kesto/xml_cipher.key (else ~/.config/kesto/xml_cipher.key).
// It must be exactly 32 bytes of UTF-8; one trailing line break in a key file
// is ignored. It is never printed. It is not taken as a command-line value,
// where other users could read it in the process list.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "platform/cipher/xml_cipher.h"

namespace {

std::filesystem::path DefaultKeyFile() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "kesto" / "xml_cipher.key";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".config" / "kesto" / "xml_cipher.key";
  return {};
}

std::optional<std::string> ReadKey(const std::string& key_file, std::string& error) {
  std::filesystem::path path = key_file;
  if (path.empty()) {
    if (const char* env = std::getenv("KESTO_XML_CIPHER_KEY"); env != nullptr && *env != '\0') return std::string(env);
    path = DefaultKeyFile();
  }
  std::string key;
  if (path.empty() || !engine::ReadFile(path, key)) {
    error = "no key: give --key-file, set KESTO_XML_CIPHER_KEY or create " +
            (path.empty() ? std::string("a key file") : path.string());
    return std::nullopt;
  }
  if (key.size() >= 2 && key.compare(key.size() - 2, 2, "\r\n") == 0) {
    key.resize(key.size() - 2);
  } else if (!key.empty() && key.back() == '\n') {
    key.pop_back();
  }
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Enciphers or deciphers an XML configuration file in place"};
  std::string action;
  std::string folder;
  std::string asset;
  std::string key_file;
  app.add_option("action", action, "encrypt or decrypt")->required()->check(CLI::IsMember({"encrypt", "decrypt"}));
  app.add_option("asset", asset, "the file's name without \".xml\", directly inside the folder")->required();
  app.add_option("--folder", folder, "the folder of XML configuration files")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("--key-file", key_file, "a file holding the 32-byte key")->check(CLI::ExistingFile);
  CLI11_PARSE(app, argc, argv);

  engine::Log::SetConsoleLevel(engine::LogLevel::Info);
  std::string error;
  const auto key = ReadKey(key_file, error);
  if (!key) {
    engine::Log::Error(error);
    return 2;
  }
  const auto result = platform::cipher::RunOnFile(
      action == "encrypt" ? platform::cipher::Action::Encrypt : platform::cipher::Action::Decrypt, folder, asset, *key);
  if (result.outcome == platform::cipher::Outcome::Failed) {
    engine::Log::Error(result.message);
    return 1;
  }
  if (result.outcome == platform::cipher::Outcome::Skipped && action == "decrypt") engine::Log::Info(result.message);
  return 0;
}
