/*
 * Walks a list of keys sorted by image with one cursor, next_, which Deliver moves forward and
 * ForgetAfter pulls back when it cuts the list shorter.
 */
#include "host/session/key_script.h"

#include <algorithm>

namespace host {

KeyScript::KeyScript(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.image < b.image; });
}

void KeyScript::Deliver(vpc::Machine& machine, uint32_t image) {
  while (next_ < keys_.size() && keys_[next_].image <= image) {
    ScriptedKey key = keys_[next_++];
    // A key whose image has gone by is dropped, not delivered late: at image 5, one for image 3 is
    // used up here.
    if (key.image != image) continue;
    if (key.ctrlBreak) {
      machine.RequestBreak();
    } else {
      machine.Keyboard().Push(key.word);
    }
  }
}

void KeyScript::ForgetAfter(uint32_t image) {
  auto later = std::upper_bound(keys_.begin(), keys_.end(), image,
                                [](uint32_t at, const ScriptedKey& key) { return at < key.image; });
  keys_.erase(later, keys_.end());
  next_ = std::min(next_, keys_.size());
}

}  // namespace host
