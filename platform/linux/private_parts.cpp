/*
 * Resolves the private folder from the program's folder plus a relative path, using the program's
 * own folder when that has no webext folder.
 */
#include "platform/linux/private_parts.h"

namespace vexlo::linux_backend {

PrivateParts FindPrivateParts(const std::filesystem::path& program, const std::filesystem::path& fromBinToPrivate) {
  const std::filesystem::path folder = program.parent_path();
  std::filesystem::path parts = (folder / fromBinToPrivate).lexically_normal();
  std::error_code ignored;
  // An error from the check counts as no folder, so it falls back too.
  if (!std::filesystem::is_directory(parts / "webext", ignored)) parts = folder;
  return {parts / "libvexlo-engine.so", parts / "webext", parts / "vexlo-office"};
}

}  // namespace vexlo::linux_backend
