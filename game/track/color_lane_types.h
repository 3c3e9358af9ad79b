#pragma once
// Block colours and height classes shared by the track, the blocks and the
// runner's stack.
namespace game {

// Color1..Color4 are the level palette's colours, Color5 is white.
enum class BlockColor { Color1 = 0, Color2 = 1, Color3 = 2, Color4 = 3, Color5 = 4 };

// A stack piece's height class.
enum class ColorBlockHeight { Default = 0, Large = 1 };

}  // namespace game
