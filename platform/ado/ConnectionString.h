#pragma once
// The parts of a provider connection string that matter to the layer:
// "Data Source" (a program path) and "Jet OLEDB:Database Password". The
// provider and every other key are accepted and ignored.

#include <string>
#include <string_view>

namespace ado {

struct ConnectionSettings {
  std::string dataSource;
  std::string password;
};

ConnectionSettings ParseConnectionString(std::string_view text);

}  // namespace ado
