#pragma once
// The save file's byte form: one SaveData object graph in the binary
// formatter layout that earlier installations wrote and must keep reading.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/save_data.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/objects.h"
#include "platform/nrbf/writer.h"

namespace game {

inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

platform::nrbf::Result<std::string> EncodeSaveData(const SaveData& data);

// Encodes save after save into buffers it keeps, so that saving during play
// allocates nothing once the first save of that shape is written. The bytes
// are those EncodeSaveData gives.
class SaveDataWriter {
 public:
  SaveDataWriter();
  ~SaveDataWriter();
  // Valid until the next call.
  platform::nrbf::Result<std::string_view> Encode(const SaveData& data);

 private:
  platform::nrbf::GraphBuilder builder_;
  platform::nrbf::Writer writer_;
  std::vector<std::pair<std::string_view, platform::nrbf::Value>> pairs_;
};
// Only the save file's classes are accepted; anything else is an error.
platform::nrbf::Result<SaveData> DecodeSaveData(std::string_view bytes);

}  // namespace game
