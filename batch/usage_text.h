#pragma once
// The batch tool's --help text, written from its table of options.
#include <string>

namespace karven {

std::string batchUsage();

}  // namespace karven
