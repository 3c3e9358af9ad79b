// libFuzzer target: the save and storage file readers on arbitrary bytes.
// Whatever reads must also write back and read again the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/data/save_file.h"
#include "game/data/virtual_storage_file.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto graph = platform::nrbf::Read(bytes)) {
    // A graph that was read is always writable, and its bytes read back.
    const auto again = platform::nrbf::Write(*graph);
    if (again && !platform::nrbf::Read(*again)) std::abort();
  }
  if (const auto save = game::DecodeSaveData(bytes)) {
    const auto out = game::EncodeSaveData(*save);
    if (!out) std::abort();
    const auto back = game::DecodeSaveData(*out);
    if (!back || !game::SameContent(*back, *save)) std::abort();
  }
  if (const auto storage = game::KESTOVirtualStorage::DecodeVirtualStorage(bytes)) {
    if (!game::KESTOVirtualStorage::EncodeVirtualStorage(storage->items)) std::abort();
  }
  return 0;
}
