// Our side of the peer test: writes the reference states with our encoder
// and prints files with our decoder, in the text form SavePeer.cs prints.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/data/save_file.h"
#include "tests/peer/peer_states.h"

namespace {

int Fail(const std::string& what) {
  std::cerr << what << "\n";
  return 1;
}

template <typename R>
int WriteResult(const R& bytes, const char* path) {
  if (!bytes) return Fail("encoding failed: " + bytes.error());
  std::ofstream(path, std::ios::binary) << *bytes;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return Fail("usage: kesto_peer_check write-full|write-fresh|write-storage|print-save|print-storage FILE");
  const std::string mode = argv[1];
  if (mode == "write-full") return WriteResult(game::EncodeSaveData(peer::FullSave()), argv[2]);
  if (mode == "write-fresh") return WriteResult(game::EncodeSaveData(peer::FreshSave()), argv[2]);
  if (mode == "write-storage")
    return WriteResult(game::KESTOVirtualStorage::EncodeVirtualStorage(peer::Storage()), argv[2]);
  std::ifstream in(argv[2], std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (mode == "print-save") {
    const auto s = game::DecodeSaveData(buffer.str());
    if (!s) return Fail("decoding failed: " + s.error());
    std::cout << peer::Print(*s);
    return 0;
  }
  if (mode == "print-storage") {
    const auto d = game::KESTOVirtualStorage::DecodeVirtualStorage(buffer.str());
    if (!d) return Fail("decoding failed: " + d.error());
    std::cout << peer::Print(*d);
    return 0;
  }
  return Fail("unknown mode " + mode);
}
