// The service's data in WebKit's website-data store.
//
// Implements: removing the disk cache, and the cookies when asked, of the records
// that belong to the service's host, waiting until WebKit has done it; emptying the
// page's memory cache.
// Cannot: pick single URLs: WebKit keeps data by registrable domain, so sibling
// subdomains of the service's domain are cleaned too; the memory cache is emptied
// for every site and only once the page's call has returned (its process waits on it).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "platform/web_cache.h"

namespace vexlo::linux_backend {

class WebKitWebCache : public platform::WebCache {
 public:
  WebKitWebCache(WebKitWebView* view, std::string serviceHost) : view_(view), host_(std::move(serviceHost)) {}
  void ClearServiceData(bool cookiesToo) override;

 private:
  WebKitWebView* view_;
  std::string host_;
};

}  // namespace vexlo::linux_backend
