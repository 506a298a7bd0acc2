// The system-wide service address of an installed program: vexlo/service.conf in the
// first folder of XDG_CONFIG_DIRS that has one (/etc/xdg by default), a key file:
//   [Service]
//   Url=https://vexlo.example.com
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/service_url.h"

namespace vexlo::linux_backend {

// Nothing when no folder has the file. Throws ServiceUrlError, naming the file, when
// the file is there but cannot be read or parsed, or has no Url in [Service].
std::optional<ServiceUrlFromFile> ReadServiceConf(const std::vector<std::string>& configFolders);

// The folders of XDG_CONFIG_DIRS, in their order.
std::vector<std::string> SystemConfigFolders();

}  // namespace vexlo::linux_backend
