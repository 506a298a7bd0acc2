// The insert's target in the tests: a window whose title contains "CAD", of class
// "vexlo-target", that writes every key it gets and every text pasted into it to a file.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

FILE* g_record = nullptr;

void Note(const char* kind, const char* text) {
  std::fprintf(g_record, "%s %s\n", kind, text);
  std::fflush(g_record);
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer) {
  if (event->is_modifier) return TRUE;
  const bool control = event->state & GDK_CONTROL_MASK;
  const bool alt = event->state & GDK_MOD1_MASK;
  const guint key = gdk_keyval_to_lower(event->keyval);
  if (g_getenv("TARGET_DEBUG")) g_printerr("target key %s state %x\n", gdk_keyval_name(key), event->state);
  if (control && key == GDK_KEY_v) {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    // One line a paste: tabs and line breaks written as \t and \n.
    GString* escaped = g_string_new(nullptr);
    for (const char* c = text ? text : ""; *c; ++c) {
      if (*c == '\t') g_string_append(escaped, "\\t");
      else if (*c == '\n') g_string_append(escaped, "\\n");
      else g_string_append_c(escaped, *c);
    }
    Note("paste", escaped->str);
    g_string_free(escaped, TRUE);
    g_free(text);
    return TRUE;
  }
  char name[64];
  std::snprintf(name, sizeof name, "%s%s%s", control ? "ctrl+" : "", alt ? "alt+" : "", gdk_keyval_name(key));
  Note("key", name);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  gdk_set_allowed_backends("x11");
  g_set_prgname("vexlo-target");
  gtk_init(&argc, &argv);
  g_record = std::fopen(argv[1], "w");
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[2]);
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
