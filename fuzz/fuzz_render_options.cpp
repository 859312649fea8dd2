// The command line of kolra-render: any arguments either parse into options that the
// arguments made from them give back exactly, or are refused with one printable line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/render_options.h"
#include "fuzz/fuzz_check.h"

namespace {

bool printableLine(const std::string& text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Arguments are separated by NUL bytes, as they are in a process's argument block.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> arguments;
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string_view::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  const kolra::app::ParsedRenderOptions parsed = kolra::app::parseRenderOptions(arguments);
  if (parsed.help) return 0;
  if (!parsed.options) {
    FUZZ_CHECK(!parsed.error.empty());
    FUZZ_CHECK(printableLine(parsed.error));
    return 0;
  }
  const kolra::app::RenderOptions& options = *parsed.options;
  FUZZ_CHECK(options.width >= 1 && options.width <= 32767);
  FUZZ_CHECK(options.height >= 1 && options.height <= 32767);
  FUZZ_CHECK(options.colours >= 1 && options.colours <= 256);
  for (std::size_t i = 1; i < options.script.size(); ++i)
    FUZZ_CHECK(options.script[i - 1].step <= options.script[i].step);

  const std::vector<std::string> made = kolra::app::renderArguments(options);
  const std::vector<std::string_view> again(made.begin(), made.end());
  const kolra::app::ParsedRenderOptions reparsed = kolra::app::parseRenderOptions(again);
  FUZZ_CHECK(reparsed.options);
  FUZZ_CHECK(*reparsed.options == options);
  return 0;
}
