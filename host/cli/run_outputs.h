// What the options ask a run to record: the trace, the shots and the
// recording, in the order they see each image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/cli/options.h"
#include "host/session/run_output.h"

namespace host {

// Nothing, with a one-line reason, when a recording's name is refused or
// two outputs name one file.
std::optional<std::vector<std::unique_ptr<RunOutput>>> OutputsFor(const Options& options, std::string& error);

}  // namespace host
