/*
 * Matches a host to a record name when the two are equal or the name is a dot-separated suffix:
 * "app.example.com" matches "example.com", but "myexample.com" does not.
 */
#include "services/web_data_records.h"

namespace vexlo {

bool RecordBelongsToHost(std::string_view recordName, std::string_view serviceHost) {
  if (recordName.empty()) return false;
  if (serviceHost == recordName) return true;
  return serviceHost.size() > recordName.size() && serviceHost.ends_with(recordName) &&
         serviceHost[serviceHost.size() - recordName.size() - 1] == '.';
}

}  // namespace vexlo
