// The key script of --keys (N:KEY,...) on any text: a list taken holds one
// key per item, and written back (N:0xSSCC, or N:break) it is taken as the
// same list.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "host/cli/options.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<std::vector<host::ScriptedKey>> keys = host::ParseKeyList(text);
  host::ParseResult parsed = host::ParseOptions({"--keys", text});
  fuzz::Require(keys.has_value() == parsed.error.empty(), "the option takes what the list parser takes",
                text);
  if (!keys) {
    fuzz::RequireOneLine(parsed.error);
    return 0;
  }
  size_t items = 1;
  for (char c : text) items += c == ',';
  fuzz::Require(keys->size() == items, "one key per item", text);
  std::string written;
  for (const host::ScriptedKey& key : *keys) {
    written += (written.empty() ? "" : ",") + std::to_string(key.image) + ":" + host::KeyText(key);
  }
  std::optional<std::vector<host::ScriptedKey>> again = host::ParseKeyList(written);
  fuzz::Require(again.has_value() && again->size() == keys->size(), "the list written back is taken",
                written);
  for (size_t i = 0; i < keys->size(); ++i) {
    fuzz::Require((*again)[i] == (*keys)[i], "the list written back is the same", written);
  }
  return 0;
}
