// The include directions between folders. Shared types live in game/core so
// that the runner and the track can use them without reaching into each
// other; these rules keep it that way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the source files under the four top folders as plain text and compares the path in each
// include line with a table of forbidden prefixes. Violations does the matching on a path and a
// text alone, without touching the disk, so the second test can feed it made-up files and prove
// that the table tells good from bad. The first test walks the real tree and reports what
// Violations finds there.
struct Rule {
  std::string_view folder;  // files under this folder (relative to the source root)
  bool headersOnly;         // the rule binds headers only; sources may include more
  // Compared with the start of the include path as it is written, hence the closing slash:
  // "game/run/" does not match a folder such as game/runner.
  std::vector<std::string_view> forbidden;
  std::string_view why;
};

// Built on the first call and then shared. The views in it point to string literals, which live as
// long as the program.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      {"engine/", false, {"game/", "app/"}, "the engine includes nothing of the game or the host"},
      {"platform/", false, {"game/", "app/"}, "the platform layer includes nothing of the game or the host"},
      {"game/core/",
       false,
       {"game/data/", "game/track/", "game/run/"},
       "game/core holds the shared types and includes none of game/data, game/track, game/run"},
      {"game/run/", true, {"game/track/"}, "headers of game/run do not include game/track"},
      {"game/track/", true, {"game/run/"}, "headers of game/track do not include game/run"},
  };
  return rules;
}

bool IsHeader(std::string_view path) { return path.ends_with(".h") || path.ends_with(".hpp"); }

// Files with other endings are left out of the scan.
bool IsSource(std::string_view path) { return IsHeader(path) || path.ends_with(".cpp") || path.ends_with(".cc"); }

// One message per broken rule: "file:line includes "x" (why)".
std::vector<std::string> Violations(std::string_view path, const std::string& text) {
  // Accepts spaces around the # and both quotes and angle brackets; group 1 is the path between
  // them. It is anchored to the start of the line, so an include behind // does not count. Static,
  // because compiling a regex for each file would be slow.
  static const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before any line is skipped, so the number in the message is the line's place in the
    // file, starting at 1.
    ++number;
    std::smatch m;
    if (!std::regex_search(line, m, include_line)) continue;
    const std::string target = m[1].str();
    for (const Rule& rule : Rules()) {
      if (!path.starts_with(rule.folder)) continue;
      // Lets a .cpp under game/run include game/track, while a header there may not.
      if (rule.headersOnly && !IsHeader(path)) continue;
      for (std::string_view bad : rule.forbidden) {
        if (!target.starts_with(bad)) continue;
        std::ostringstream msg;
        msg << path << ":" << number << " includes \"" << target << "\" (" << rule.why << ")";
        out.push_back(msg.str());
      }
    }
  }
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(IncludeDirections, EveryFileOfTheTreeKeepsTheRules) {
  const fs::path root = KESTO_SOURCE_DIR;
  std::vector<std::string> scanned;
  for (const char* top : {"engine", "platform", "game", "app"}) {
    // Walking a missing folder would throw; this stops the test with the folder's name instead.
    ASSERT_TRUE(fs::is_directory(root / top)) << (root / top) << " is missing";
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file()) continue;
      // Relative to the root and with forward slashes on all platforms, the form the prefixes in
      // the table have.
      const std::string rel = fs::relative(entry.path(), root).generic_string();
      if (!IsSource(rel)) continue;
      scanned.push_back(rel);
      // ADD_FAILURE does not stop the test, so one run lists all the broken includes.
      for (const std::string& v : Violations(rel, ReadAll(entry.path()))) ADD_FAILURE() << v;
    }
  }
  // A wrong root or extension filter would pass on nothing at all.
  for (const char* known :
       {"game/core/track_links.h", "game/run/game_manager.h", "game/track/platform_v2.h", "engine/core/ref.h"}) {
    EXPECT_NE(std::find(scanned.begin(), scanned.end(), known), scanned.end()) << known << " was not scanned";
  }
}

// Checks the rules in both directions: a case marked broken must give a message, and the others
// must give none.
TEST(IncludeDirections, RulesTellAllowedFromForbidden) {
  struct Case {
    std::string_view path;
    std::string text;
    bool broken;
  };
  // Several cases come in pairs that differ in the file's ending: color_block.h may not include
  // color_changer.h but color_block.cpp may, whereas level_loader is bound as header and as
  // source, since the game/core rule covers both.
  const Case cases[] = {
      {"engine/core/world.cpp", "#include \"game/core/config.h\"\n", true},
      {"engine/core/world.h", "#include \"app/host.h\"\n", true},
      {"platform/sdk/sdk.cpp", "  #  include \"game/run/game_manager.h\"\n", true},
      {"engine/core/world.cpp", "#include \"engine/core/log.h\"\n#include <vector>\n", false},
      {"game/core/pooled_effects.cpp", "#include \"game/track/track_links.h\"\n", true},
      {"game/core/level_loader.h", "#include \"game/data/save_data.h\"\n", true},
      {"game/core/level_loader.cpp", "#include \"game/run/game_manager.h\"\n", true},
      {"game/core/level_loader.cpp", "#include \"game/services/audio_manager.h\"\n#include \"game/ui/ui_build.h\"\n",
       false},
      {"game/run/color_block.h", "#include \"game/track/color_changer.h\"\n", true},
      {"game/run/color_block.cpp", "#include \"game/track/color_changer.h\"\n", false},
      {"game/track/platform_v2.h", "#include <game/run/spline_helper.h>\n", true},
      {"game/track/platform_v2.cpp", "#include \"game/run/game_manager.h\"\n", false},
      {"game/track/pieces/finish.h", "#include \"game/run/game_manager.h\"\n", true},
      {"app/host.cpp", "#include \"game/run/game_manager.h\"\n#include \"game/track/stage_manager.h\"\n", false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> v = Violations(c.path, c.text);
    // A failure here does not end the loop, so the list may still be empty below; the check there
    // guards front().
    EXPECT_EQ(!v.empty(), c.broken) << c.path << " with " << c.text;
    // The message names the file, the line and the include.
    if (c.broken && !v.empty()) {
      EXPECT_NE(v.front().find(std::string(c.path) + ":"), std::string::npos) << v.front();
      EXPECT_NE(v.front().find("includes \""), std::string::npos) << v.front();
    }
  }
}

}  // namespace
