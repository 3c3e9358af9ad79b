#pragma once
// Block colours and height classes shared by the track, the blocks and the
// runner's stack.
namespace game {

// Color1..Color4 are the level palette's colours, Color5 is white.
enum class BlockColor { Color1 = 0, Color2 = 1, Color3 = 2, Color4 = 3, Color5 = 4 };

// A stack piece's height class.
enum class ColorBlockHeight { Default = 0, Large = 1 };

// How a platform's lanes pick their colours. The lane component exposes it
// as its own ColorType; it lives here so the row-lane data can name it.
//   Default                : the primary lane, then the other colours
//   OnlyPrimaryColor       : every lane the primary colour
//   OnlyWrongColor         : every lane one of the other colours
//   MultipleMandatoryColor : the primary colour on more than one lane
enum class ColorLaneColorType { Default = 0, OnlyPrimaryColor = 1, OnlyWrongColor = 2, MultipleMandatoryColor = 3 };

}  // namespace game
