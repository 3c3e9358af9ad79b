#pragma once
// Colour markup of UI text: <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=name> (lime, red, ...), <b>, <i> and <size=N>, each closed by its
// end tag. Tags nest. A tag that does not parse (unknown name, bad colour, a
// closing tag with nothing open) stays in the text as written, so a typo is
// visible rather than silently eaten; a tag left open runs to the end.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
  std::string text;       // UTF-8, may hold '\n'
  glm::vec4 color{1.0f};  // the run's colour (see ParseRichText)
  float size = 0.0f;      // font size in canvas units
  bool bold = false;
  bool italic = false;
  bool tagged_color = false;  // the colour came from a tag, not the base
};

// Splits text into runs of equal style. Tag colours replace the base
// colour's red, green and blue and multiply its alpha, so fading a text's
// colour fades its coloured words too. Adjacent runs of equal style are
// merged. Writes into out (cleared first) so a caller can reuse its storage.
void ParseRichText(std::string_view text, const glm::vec4& base_color, float base_size, bool bold, bool italic,
                   std::vector<TextRun>& out);
std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& base_color = glm::vec4(1.0f),
                                   float base_size = 40.0f);

// The text without its markup.
std::string StripRichText(std::string_view text);

// "#RRGGBB", "#RRGGBBAA" (either case) or a colour name ("lime", "red",
// "orange", ...); nothing when it does not parse.
std::optional<glm::vec4> ParseUiColor(std::string_view spec);

}  // namespace engine
