// Downloads with libcurl.
//
// Implements: http, https, ftp and file URLs; redirects only to http and https (and
// to ftp for a download that started as ftp), so that a server cannot hand over a
// local file; certificate checks; a transfer that stays under 1 KiB/s for 30 s ends
// as failed; a temporary file beside the target renamed into place only after a
// whole transfer with a success status; the window keeps painting while the page waits.
// libcurl is loaded at the first download; without it every download fails.
// Cannot: other URL schemes (libcurl knows many; the page gets false for them).
#pragma once

#include "platform/downloader.h"

namespace vexlo::linux_backend {

class CurlDownloader : public platform::Downloader {
 public:
  bool Download(std::u16string_view url, std::u16string_view path) override;
};

}  // namespace vexlo::linux_backend
