// Scripted key presses and breaks: the words of image N go into the BIOS
// buffer as image N is taken, so the program's first key test after that
// wait sees them; a break there does what the BIOS does for Ctrl-Break.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "vpc/machine.h"

namespace host {

struct ScriptedKey {
  uint32_t image;  // delivered as image N is taken; 0 = before the program starts
  uint16_t word;   // BIOS key word: scan code high, character code low
  // Ctrl-Break rather than a key: its word is the 0000h that the BIOS puts
  // into the buffer for it.
  bool ctrlBreak = false;

  bool operator==(const ScriptedKey&) const = default;
};

inline ScriptedKey ScriptedBreak(uint32_t image) { return {image, 0x0000, true}; }

// How a key script names a break (N:break), in any case. Inline, as the
// key's text below, for the parsers that have no machine to deliver to.
inline bool NamesBreak(std::string_view text) {
  constexpr std::string_view Name = "break";
  return text.size() == Name.size() && std::equal(text.begin(), text.end(), Name.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

// The key as a script writes it: its word as 0xSSCC, or break.
inline std::string KeyText(const ScriptedKey& key) {
  if (key.ctrlBreak) return "break";
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", key.word);
  return text;
}

class KeyScript : public vpc::MachineObserver {
 public:
  explicit KeyScript(std::vector<ScriptedKey> keys);
  // The keys of image 0, before the program starts.
  void DeliverInitial(vpc::Machine& machine) { Deliver(machine, 0); }
  void OnImage(vpc::Machine& machine, uint32_t image) override { Deliver(machine, image); }
  // The keys after this image are not delivered: a key given there has
  // taken their place.
  void ForgetAfter(uint32_t image);

 private:
  void Deliver(vpc::Machine& machine, uint32_t image);
  std::vector<ScriptedKey> keys_;  // sorted by image, list order kept within one
  size_t next_ = 0;
};

}  // namespace host
