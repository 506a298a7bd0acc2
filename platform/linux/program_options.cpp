/*
 * Registers three options with a GLib option context and adds GTK's option group. GLib then parses
 * argv, removing what it recognises. The results are copied into ProgramOptions. The URL string is
 * copied and freed before the parse result is checked, so it is released on both paths. A parse
 * failure turns GLib's message into a ProgramOptionsError.
 */
#include "platform/linux/program_options.h"

#include <gtk/gtk.h>

namespace vexlo::linux_backend {

ProgramOptions ParseProgramOptions(int& argc, char**& argv) {
  gchar* serviceUrl = nullptr;
  gboolean inspector = FALSE;
  gboolean version = FALSE;
  // The all-null entry ends the table: GLib reads entries until it meets it.
  GOptionEntry entries[] = {
      {"service-url", 0, 0, G_OPTION_ARG_STRING, &serviceUrl,
       "The service's base address: https://host[:port] (plain http only for loopback hosts)", "URL"},
      {"inspector", 0, 0, G_OPTION_ARG_NONE, &inspector, "Let the page be inspected with the web engine's developer tools",
       nullptr},
      {"version", 0, 0, G_OPTION_ARG_NONE, &version, "Print the program's version and its page interface's, then exit",
       nullptr},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  GOptionContext* context = g_option_context_new(nullptr);
  g_option_context_set_summary(context, "Works with the Vexlo service in a window of its own.");
  g_option_context_add_main_entries(context, entries, nullptr);
  // GTK's options without opening the display yet, so --help and --version work without one.
  g_option_context_add_group(context, gtk_get_option_group(FALSE));
  GError* error = nullptr;
  const gboolean parsed = g_option_context_parse(context, &argc, &argv, &error);
  g_option_context_free(context);
  ProgramOptions options;
  if (serviceUrl) options.serviceUrl = serviceUrl;
  g_free(serviceUrl);
  if (!parsed) {
    const std::string why = error->message;
    g_error_free(error);
    throw ProgramOptionsError(why);
  }
  // After parsing, argv holds the program name plus whatever GLib did not take, so "vexlo foo"
  // leaves argc at 2 and the error names "foo".
  if (argc > 1) throw ProgramOptionsError(std::string("unexpected argument \"") + argv[1] + "\"");
  options.inspector = inspector;
  options.version = version;
  return options;
}

}  // namespace vexlo::linux_backend
