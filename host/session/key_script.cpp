#include "host/session/key_script.h"

#include <algorithm>

namespace host {

KeyScript::KeyScript(std::vector<ScriptedKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const ScriptedKey& a, const ScriptedKey& b) { return a.image < b.image; });
}

void KeyScript::Deliver(vpc::Machine& machine, uint32_t image) {
  while (next_ < keys_.size() && keys_[next_].image <= image) {
    if (keys_[next_].image == image) machine.Keyboard().Push(keys_[next_].word);
    ++next_;
  }
}

}  // namespace host
