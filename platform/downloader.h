// Fetches a URL into a file, synchronously for the caller.
#pragma once

#include <string>
#include <string_view>

namespace vexlo::platform {

class Downloader {
 public:
  virtual ~Downloader() = default;
  // True when the whole resource arrived and is now at path. A failed or cut
  // transfer leaves no partial file and does not touch a file already there.
  virtual bool Download(std::u16string_view url, std::u16string_view path) = 0;
};

}  // namespace vexlo::platform
