#pragma once

#include <string_view>

namespace vexlo {

// Whether the browser's data record of that name belongs to the service's host. The
// engine names a record by its registrable domain ("example.com" for
// app.example.com; an address is its own name), so a record matches when the host
// equals its name or ends with "." and its name.
bool RecordBelongsToHost(std::string_view recordName, std::string_view serviceHost);

}  // namespace vexlo
