// What the browser keeps of the service: its cache and its cookies.
#pragma once

namespace vexlo::platform {

class WebCache {
 public:
  virtual ~WebCache() = default;
  // Removes the service's cached data, and its cookies too when cookiesToo; returns
  // when the removal has finished. Reports nothing.
  virtual void ClearServiceData(bool cookiesToo) = 0;
};

}  // namespace vexlo::platform
