// Renders the scalable icon at one pixel size as a PNG, for the icon theme's fixed
// sizes: render_icon SVG SIZE OUT.png
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon SVG SIZE OUT.png\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  GError* error = nullptr;
  GdkPixbuf* picture = gdk_pixbuf_new_from_file_at_size(argv[1], size, size, &error);
  if (picture == nullptr || !gdk_pixbuf_save(picture, argv[3], "png", &error, nullptr)) {
    std::fprintf(stderr, "render_icon: %s\n", error ? error->message : "cannot render");
    return 1;
  }
  g_object_unref(picture);
  return 0;
}
