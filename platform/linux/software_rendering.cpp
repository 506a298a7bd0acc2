#include "platform/linux/software_rendering.h"

#include <array>

namespace vexlo::linux_backend {
namespace {

struct Switch {
  const char* name;
  const char* value;
  bool setHere = false;
};

std::array<Switch, 3> switches = {{
    {"GDK_GL", "disable"},                          // no GLX probe when GDK opens the display
    {"WEBKIT_DISABLE_DMABUF_RENDERER", "1"},         // no EGL in the host for a renderer it never uses
    {"WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null"},  // nor to find a render node for the web process
}};

}  // namespace

void UseSoftwareRenderingOnly() {
  for (Switch& each : switches) {
    if (g_getenv(each.name) != nullptr) continue;
    g_setenv(each.name, each.value, TRUE);
    each.setHere = true;
  }
}

gchar** EnvironmentForPrograms() {
  gchar** environment = g_get_environ();
  for (const Switch& each : switches) {
    if (each.setHere) environment = g_environ_unsetenv(environment, each.name);
  }
  return environment;
}

void LeaveOutOfLaunches(GAppLaunchContext* context) {
  for (const Switch& each : switches) {
    if (each.setHere) g_app_launch_context_unsetenv(context, each.name);
  }
}

}  // namespace vexlo::linux_backend
