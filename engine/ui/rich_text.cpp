/*
 * Turns text with color, size, b and i tags into runs of uniform style. ParseRichText scans the
 * text once, keeping a stack of styles whose top applies to the text being read. An accepted tag
 * first flushes the pending text through Append under the old style, then pushes a style or pops
 * back. A tag that ParseTag or a value parser rejects stays in the output as literal text.
 * StripRichText runs the same parser and joins the runs, so it drops just the tags that would have
 * taken effect.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace engine {

namespace {

struct NamedColor {
  std::string_view name;
  // Red is in the top byte and alpha in the lowest, as FromRgba unpacks it: orange 0xffa500ff
  // becomes (1, 0.647, 0, 1).
  unsigned rgba;
};

// The usual web colour names that markup authors reach for.
constexpr std::array<NamedColor, 24> kNamedColors{{
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},    {"pink", 0xffc0cbff},
}};

glm::vec4 FromRgba(unsigned v) {
  return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
          static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts are needed because std::tolower is undefined for negative values, which bytes of
  // UTF-8 text can be where char is signed.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

enum class TagKind { Color, Bold, Italic, Size };

struct Style {
  glm::vec4 color;
  float size;
  bool bold;
  bool italic;
  // Set once a color tag applies, even if its color equals the base, so Append keeps such text in
  // its own run.
  bool tagged_color;
  // Lets a closing tag find its opener; the base entry's value is never consulted.
  TagKind opened_by;
};

// Parses the tag starting at text[0] == '<'. On success returns its length
// and fills kind/closing/value.
std::size_t ParseTag(std::string_view text, TagKind& kind, bool& closing, std::string_view& value) {
  const std::size_t end = text.find('>');
  if (end == std::string_view::npos) return 0;
  std::string_view body = text.substr(1, end - 1);
  closing = !body.empty() && body.front() == '/';
  if (closing) body.remove_prefix(1);
  std::string_view name = body;
  value = {};
  if (const std::size_t eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
    // Quotes are dropped only as a matching pair, so a quoted and a bare red mean the same.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
  }
  if (EqualsNoCase(name, "color")) {
    kind = TagKind::Color;
  } else if (EqualsNoCase(name, "b")) {
    kind = TagKind::Bold;
  } else if (EqualsNoCase(name, "i")) {
    kind = TagKind::Italic;
  } else if (EqualsNoCase(name, "size")) {
    kind = TagKind::Size;
  } else {
    return 0;
  }
  if (closing && !value.empty()) return 0;
  const bool needs_value = kind == TagKind::Color || kind == TagKind::Size;
  // Rejects color or size without a value, and b or i with one: for <b=1> both sides are false,
  // hence equal.
  if (!closing && needs_value == value.empty()) return 0;
  return end + 1;
}

std::optional<float> ParseSize(std::string_view v) {
  float out = 0.0f;
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  // The whole value must be consumed, so 12px fails; the negated comparison also turns away NaN,
  // zero and negative sizes.
  if (ec != std::errc() || ptr != v.data() + v.size() || !(out > 0.0f)) return std::nullopt;
  return out;
}

void Append(std::vector<TextRun>& out, std::string_view piece, const Style& s) {
  if (piece.empty()) return;
  // Text that returns to the same style extends the last run: "a<b></b>b" yields the single run
  // "ab".
  if (!out.empty()) {
    TextRun& last = out.back();
    if (last.color == s.color && last.size == s.size && last.bold == s.bold && last.italic == s.italic &&
        last.tagged_color == s.tagged_color) {
      last.text.append(piece);
      return;
    }
  }
  TextRun r;
  r.text.assign(piece);
  r.color = s.color;
  r.size = s.size;
  r.bold = s.bold;
  r.italic = s.italic;
  r.tagged_color = s.tagged_color;
  out.push_back(std::move(r));
}

}  // namespace

std::optional<glm::vec4> ParseUiColor(std::string_view spec) {
  if (!spec.empty() && spec.front() == '#') {
    const std::string_view hex = spec.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    unsigned v = 0;
    const auto [ptr, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
    if (ec != std::errc() || ptr != hex.data() + hex.size()) return std::nullopt;
    // Six digits carry no alpha, so opaque is appended: #ff0000 becomes 0xff0000ff.
    if (hex.size() == 6) v = (v << 8) | 0xffu;
    return FromRgba(v);
  }
  for (const auto& n : kNamedColors)
    if (EqualsNoCase(n.name, spec)) return FromRgba(n.rgba);
  return std::nullopt;
}

// The text must not view strings held in out, which is cleared before the scan begins.
void ParseRichText(std::string_view text, const glm::vec4& base_color, float base_size, bool bold, bool italic,
                   std::vector<TextRun>& out) {
  out.clear();
  // A small fixed-depth stack would do for real texts; a vector keeps odd
  // inputs (hundreds of nested tags) correct.
  std::vector<Style> stack;
  // The base style stays at index 0 for the whole scan, so stack.back() is valid even after
  // unmatched closing tags.
  stack.push_back({base_color, base_size, bold, italic, false, TagKind::Color});
  std::size_t i = 0;
  std::size_t plain_start = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    TagKind kind{};
    bool closing = false;
    std::string_view value;
    const std::size_t len = ParseTag(text.substr(i), kind, closing, value);
    bool taken = false;
    if (len > 0) {
      if (closing) {
        // Closes the innermost open tag of its kind.
        for (std::size_t k = stack.size(); k-- > 1;) {
          if (stack[k].opened_by == kind) {
            Append(out, text.substr(plain_start, i - plain_start), stack.back());
            // Tags opened inside the closed one end with it: in "<b>a<i>b</b>c</i>" the c is plain
            // and the final </i> remains as text.
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(k), stack.end());
            taken = true;
            break;
          }
        }
      } else {
        Style next = stack.back();
        next.opened_by = kind;
        bool ok = true;
        switch (kind) {
          case TagKind::Color:
            if (auto c = ParseUiColor(value)) {
              // Alpha scales with the base color, not the enclosing tag, so a faded text fades its
              // tagged parts too and nested color tags don't multiply: alpha 0.5 over base 0.5
              // gives 0.25.
              next.color = glm::vec4(glm::vec3(*c), c->a * base_color.a);
              next.tagged_color = true;
            } else {
              ok = false;
            }
            break;
          case TagKind::Size:
            if (auto s = ParseSize(value)) {
              next.size = *s;
            } else {
              ok = false;
            }
            break;
          case TagKind::Bold: next.bold = true; break;
          case TagKind::Italic: next.italic = true; break;
        }
        if (ok) {
          Append(out, text.substr(plain_start, i - plain_start), stack.back());
          stack.push_back(next);
          taken = true;
        }
      }
    }
    if (taken) {
      i += len;
      plain_start = i;
    } else {
      ++i;  // not markup: the '<' is text
    }
  }
  // Tags left open simply apply up to the end of the text.
  Append(out, text.substr(plain_start), stack.back());
}

std::vector<TextRun> ParseRichText(std::string_view text, const glm::vec4& base_color, float base_size) {
  std::vector<TextRun> out;
  ParseRichText(text, base_color, base_size, false, false, out);
  return out;
}

std::string StripRichText(std::string_view text) {
  std::vector<TextRun> runs;
  // Color and size here are placeholders, as only the text of the runs is used.
  ParseRichText(text, glm::vec4(1.0f), 1.0f, false, false, runs);
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

}  // namespace engine
