// The settings dialog of the screensaver daemon builds kolra's command line from kolra.xml:
// every argument it can write, at each end of a slider and at its default, must be one that
// kolra takes, with the meaning the dialog gives it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "app/screensaver_options.h"

namespace kolra::app {
namespace {

// One start tag or empty tag with its attributes. Nesting is not kept, only the order in the text.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// The path is a macro set by the build. A file that cannot be opened gives an empty string, which
// the test refuses before it looks for tags.
std::string settingsText() {
  std::ifstream in(KOLRA_SCREENSAVER_XML);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Closing tags, comment openers and the XML declaration do not match, since a letter, underscore
// or hyphen must follow the angle bracket. Only lower-case names and double-quoted values are
// understood.
std::vector<Element> elements(const std::string& text) {
  std::vector<Element> found;
  const std::regex tag(R"(<([a-z_-]+)((\s+[a-z_-]+="[^"]*")*)\s*/?>)");
  const std::regex attribute(R"re(([a-z_-]+)="([^"]*)")re");
  for (std::sregex_iterator t(text.begin(), text.end(), tag), end; t != end; ++t) {
    Element element{(*t)[1], {}};
    // A named copy is needed: the attribute iterator points into this string for the whole inner
    // loop.
    const std::string attributes = (*t)[2];
    for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a)
      element.attributes[(*a)[1]] = (*a)[2];
    found.push_back(element);
  }
  return found;
}

ScreensaverParse parseLine(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> kept;
  for (std::string word; words >> word;)
    kept.push_back(word);
  // The pointers are taken only once all words are stored, because a growing vector moves its
  // strings and would leave earlier pointers dangling.
  std::vector<const char*> arguments;
  for (const std::string& word : kept)
    arguments.push_back(word.c_str());
  return parseScreensaverOptions(arguments);
}

TEST(ScreensaverSettings, EveryArgumentTheDialogWritesIsOneKolraTakes) {
  const std::string text = settingsText();
  ASSERT_FALSE(text.empty()) << KOLRA_SCREENSAVER_XML;
  const std::vector<Element> all = elements(text);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front().name, "screensaver");
  EXPECT_EQ(all.front().attributes.at("name"), "kolra") << "the daemon matches it by program";

  int sliders = 0;
  std::map<std::string, StartingFamily> families;
  for (const Element& element : all) {
    const auto& a = element.attributes;
    if (element.name == "number") {
      ++sliders;
      const std::string arg = a.at("arg");
      ASSERT_NE(arg.find('%'), std::string::npos) << arg;
      // Each value takes the place of the percent sign: an arg of "--speed %" with the value 2.0
      // becomes "--speed 2.0". A missing attribute makes at() throw, which fails the test.
      for (const char* end : {"low", "high", "default"}) {
        std::string line = arg;
        line.replace(line.find('%'), 1, a.at(end));
        ScreensaverParse parsed = parseLine(line);
        ASSERT_TRUE(parsed.options) << line << ": " << parsed.error;
        ASSERT_TRUE(parsed.options->speed) << line;
        EXPECT_EQ(parsed.options->speed->factor, std::stod(a.at(end))) << line;
      }
      EXPECT_EQ(std::stod(a.at("default")), 1.0) << "the default pace";
    } else if (element.name == "option" || element.name == "command") {
      // An entry with neither attribute adds nothing to the command line, so the empty line has to
      // parse too and gives the default family, pixel.
      const std::string line = a.contains("arg-set") ? a.at("arg-set")
                               : a.contains("arg")   ? a.at("arg")
                                                     : "";
      ScreensaverParse parsed = parseLine(line);
      ASSERT_TRUE(parsed.options) << line << ": " << parsed.error;
      if (element.name == "option") families[a.at("id")] = parsed.options->family;
    }
  }
  EXPECT_EQ(sliders, 1);
  // Comparing whole maps catches a missing family, an extra one and an id tied to the wrong
  // family.
  EXPECT_EQ(families, (std::map<std::string, StartingFamily>{{"pixel", StartingFamily::pixel},
                                                             {"rect", StartingFamily::rect},
                                                             {"oval", StartingFamily::oval}}));
}

}  // namespace
}  // namespace kolra::app
