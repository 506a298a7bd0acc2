// Keeps the system's GL driver out of the host.
//
// The host draws with cairo and the engine renders without acceleration, yet GDK
// probes GLX when it opens the display and WebKit starts EGL in the host to pick a
// DMA-BUF renderer and a render node for its web process. On a machine without a GPU
// that loads Mesa's software driver and LLVM: tens of milliseconds at start and
// megabytes that stay. The engine's web process keeps its own EGL (canvas and WebGL).
//
// Implements: the three switches, each only where the user has not set it; an
// environment without them for the programs the host starts.
// Cannot: keep the web process off the driver (the engine needs EGL there).
#pragma once

#include <gio/gio.h>

namespace vexlo::linux_backend {

// Before gtk_init.
void UseSoftwareRenderingOnly();

// What UseSoftwareRenderingOnly set stays with the host: the programs it starts (the
// user's applications) render as they would anyway.
// The host's environment without it, for a spawn. g_strfreev it.
gchar** EnvironmentForPrograms();
// The same for an application launched through GIO.
void LeaveOutOfLaunches(GAppLaunchContext* context);

}  // namespace vexlo::linux_backend
