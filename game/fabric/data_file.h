#pragma once
// The file forms of the data store. A data list file holds
// {"layout", "fullName", "data": [records]}; a registry written as one file
// (an atlas) holds {"layout", "baseFullname", "lists": [list files]}. JSON
// files are that document as text; binary files are the same document as a
// binary-formatter stream (classes "KestoData.DataListFile" and
// "KestoData.DataRegistryFile", each record a class named by its data class).
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace game::DataFile {

// Document <-> bytes. Decoding fills `error` and returns false on bytes that
// are not a document of ours or of a later layout.
std::string Encode(const nlohmann::json& doc, bool binary);
bool Decode(std::string_view bytes, bool binary, nlohmann::json& doc, std::string& error);

}  // namespace game::DataFile
