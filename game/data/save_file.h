#pragma once
// The save file's byte form: one SaveData object graph in the binary
// formatter layout that earlier installations wrote and must keep reading.
#include <string>
#include <string_view>

#include "game/data/save_data.h"
#include "platform/nrbf/graph.h"

namespace game {

inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

platform::nrbf::Result<std::string> EncodeSaveData(const SaveData& data);
// Only the save file's classes are accepted; anything else is an error.
platform::nrbf::Result<SaveData> DecodeSaveData(std::string_view bytes);

}  // namespace game
