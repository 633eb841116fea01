#pragma once
// The host path of a program path (GBK, "\" separators).

#include <string>

namespace ado {

std::string HostPathOf(const std::string& programPath);

}  // namespace ado
