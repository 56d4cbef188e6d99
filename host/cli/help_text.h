// --help: every option with its meaning and default, in its group, then
// what the options' values and the front ends' keys are. The manual page
// is made from it.
#pragma once

#include <string>

namespace host {

std::string UsageText();

}  // namespace host
