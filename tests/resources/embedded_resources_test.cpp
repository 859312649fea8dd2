/*
 * Checks the embedded resource table from several sides. The first test pins the stored names and
 * the count of each type, the second exercises lookup through findResource, the third decodes the
 * accelerator bytes, and the last compares bitmaps and icon with the files on disk. They share no
 * state: each fetches the table again through embeddedResources, so they can run in any order.
 */
#include "resources/embedded_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kolra::resources {
namespace {

using win::ResourceType;

// The menu buttons left to right, which is also the order of the keys F1 to F9.
constexpr const char* kMenuBitmaps[] = {"bmUps",  "bmUpi", "bmUpc", "bmPixl", "bmRect",
                                        "bmOval", "bmDnc", "bmDni", "bmDns"};

TEST(EmbeddedResources, HoldsTheNineBitmapsTheAcceleratorsAndTheIconByTheirWrittenNames) {
  const auto entries = embeddedResources();
  for (const char* name : kMenuBitmaps) {
    // Compares with ==, so the stored spelling itself is pinned. A lookup through findResource
    // would also accept a name stored in another case.
    const auto match = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
      return e.type == ResourceType::bitmap && e.name == name;
    });
    EXPECT_NE(match, entries.end()) << name;
  }
  const auto countOf = [&](ResourceType type) {
    return std::count_if(entries.begin(), entries.end(),
                         [&](const auto& e) { return e.type == type; });
  };
  // Together with the nine distinct names found above, a count of nine leaves no room for a
  // duplicate or an unexpected bitmap.
  EXPECT_EQ(countOf(ResourceType::bitmap), 9);
  ASSERT_EQ(countOf(ResourceType::accelerators), 1);
  ASSERT_EQ(countOf(ResourceType::icon), 1);
  for (const auto& entry : entries) {
    if (entry.type != ResourceType::bitmap) {
      EXPECT_EQ(entry.name, "Kolra");
    }
    EXPECT_FALSE(entry.bytes.empty()) << entry.name;
  }
}

TEST(FindResource, MatchesNamesWithoutRegardToCaseAndKeepsTypesApart) {
  const auto entries = embeddedResources();
  struct Case {
    ResourceType type;
    const char* query;
    const char* found;  // the stored name, or nullptr when nothing may match
  };
  const Case cases[] = {
      {ResourceType::bitmap, "bmUps", "bmUps"},
      {ResourceType::bitmap, "BMUPS", "bmUps"},
      {ResourceType::bitmap, "bmpixl", "bmPixl"},
      {ResourceType::accelerators, "KOLRA", "Kolra"},
      {ResourceType::icon, "kolra", "Kolra"},
      {ResourceType::bitmap, "Kolra", nullptr},  // a name of another type
      {ResourceType::icon, "bmUps", nullptr},
      {ResourceType::bitmap, "bmUp", nullptr},  // a prefix is not the name
      {ResourceType::bitmap, "bmUpsX", nullptr},
      {ResourceType::bitmap, "", nullptr},
      {ResourceType::bitmap, "bm\xD5ps", nullptr},  // no folding beyond ASCII
  };
  for (const Case& c : cases) {
    const win::ResourceEntry* entry = findResource(entries, c.type, c.query);
    if (c.found == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.query;
    } else {
      ASSERT_NE(entry, nullptr) << c.query;
      EXPECT_EQ(entry->name, c.found);
      EXPECT_EQ(entry->type, c.type);
    }
  }
  // The accelerator table and the icon share a name but not their bytes.
  EXPECT_NE(findResource(entries, ResourceType::accelerators, "Kolra"),
            findResource(entries, ResourceType::icon, "Kolra"));
}

TEST(AcceleratorTable, MapsF1ToF9OnTheMenuCommandsInOrderWithF9Last) {
  const win::ResourceEntry* table =
      findResource(embeddedResources(), ResourceType::accelerators, "Kolra");
  ASSERT_NE(table, nullptr);
  struct Entry {
    std::uint8_t flags;
    std::uint16_t key;
    std::uint16_t command;
  };
  constexpr std::uint8_t kVirtualKey = 0x01;
  constexpr std::uint8_t kLast = 0x80;
  // Nine entries in key order, 0x70 for F1 up to 0x78 for F9. The commands follow the order of the
  // menu buttons, not their own numbers, and only the final entry carries the end flag, which
  // makes its flags 0x81.
  const Entry expected[] = {
      {kVirtualKey, 0x70, 108}, {kVirtualKey, 0x71, 106}, {kVirtualKey, 0x72, 104},
      {kVirtualKey, 0x73, 101}, {kVirtualKey, 0x74, 102}, {kVirtualKey, 0x75, 103},
      {kVirtualKey, 0x76, 105}, {kVirtualKey, 0x77, 107}, {kVirtualKey | kLast, 0x78, 109},
  };
  const auto bytes = table->bytes;
  // An entry takes 5 bytes: flags, then key and command as two bytes each, low byte first. The
  // first one reads 01 70 00 6C 00, since 108 is 0x6C. The size must be 45 before the loop, which
  // reads up to byte 44.
  ASSERT_EQ(bytes.size(), std::size(expected) * 5);
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const std::size_t at = i * 5;
    SCOPED_TRACE("entry " + std::to_string(i + 1));
    EXPECT_EQ(bytes[at], expected[i].flags);
    EXPECT_EQ(bytes[at + 1] | bytes[at + 2] << 8, expected[i].key);
    EXPECT_EQ(bytes[at + 3] | bytes[at + 4] << 8, expected[i].command);
  }
}

// Binary mode keeps line-ending bytes unchanged. A file that can't be opened gives an empty
// vector, so the caller's check for empty covers a missing file too.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Guards against a build that embeds stale files: every file the resource script names must be
// embedded byte for byte, and nothing else may be embedded from files.
TEST(EmbeddedResources, EqualTheFilesTheResourceScriptNames) {
  const std::string dir = KOLRA_RESOURCE_DIR;
  std::ifstream script(dir + "/kolra.rc");
  ASSERT_TRUE(script) << "kolra.rc not found";
  std::string line;
  int filesNamed = 0;
  while (std::getline(script, line)) {
    std::istringstream words(line);
    std::string type, name, file;
    // Skips blank lines, lines of fewer than three words and other statements, the accelerator
    // table among them, as that one has no file to compare.
    if (!(words >> type >> name >> file) || (type != "bitmap" && type != "icon")) continue;
    ++filesNamed;
    SCOPED_TRACE(type + " " + name);
    const auto onDisk = readFile(dir + "/" + file);
    ASSERT_FALSE(onDisk.empty()) << file;
    const win::ResourceEntry* entry = findResource(
        embeddedResources(), type == "bitmap" ? ResourceType::bitmap : ResourceType::icon, name);
    ASSERT_NE(entry, nullptr);
    // The form of std::equal with both ends also compares lengths, so a truncated copy fails
    // instead of matching as a prefix.
    EXPECT_TRUE(std::equal(entry->bytes.begin(), entry->bytes.end(), onDisk.begin(), onDisk.end()));
  }
  const auto entries = embeddedResources();
  // Covers the other direction: an embedded bitmap or icon the script doesn't name makes the
  // table's count larger than filesNamed.
  EXPECT_EQ(filesNamed, std::count_if(entries.begin(), entries.end(), [](const auto& e) {
              return e.type != ResourceType::accelerators;
            }));
}

}  // namespace
}  // namespace kolra::resources
