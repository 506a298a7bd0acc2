#include "platform/linux/engine/webkit_web_cache.h"

#include "platform/linux/main_loop.h"
#include "services/web_data_records.h"

namespace vexlo::linux_backend {
namespace {

struct Pending {
  GList* records = nullptr;
  bool done = false;
};

void WaitFor(const Pending& pending) {
  PumpUntil([&] { return pending.done; });
}

}  // namespace

void WebKitWebCache::ClearServiceData(bool cookiesToo) {
  WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(view_);
  // The disk cache and the cookies live in the network process: their removal is
  // waited for. The memory cache lives in the web process, which is waiting for this
  // very call to return: it cannot even be listed now, so it is emptied as a whole
  // (other sites' entries are only loaded again), right after the call.
  webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_MEMORY_CACHE, 0, nullptr, nullptr, nullptr);
  const auto types =
      static_cast<WebKitWebsiteDataTypes>(WEBKIT_WEBSITE_DATA_DISK_CACHE | (cookiesToo ? WEBKIT_WEBSITE_DATA_COOKIES : 0));

  Pending fetched;
  webkit_website_data_manager_fetch(
      manager, types, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        pending->records =
            webkit_website_data_manager_fetch_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
        pending->done = true;
      },
      &fetched);
  WaitFor(fetched);

  GList* ours = nullptr;
  for (GList* item = fetched.records; item; item = item->next) {
    auto* record = static_cast<WebKitWebsiteData*>(item->data);
    if (RecordBelongsToHost(webkit_website_data_get_name(record), host_)) ours = g_list_prepend(ours, record);
  }
  if (ours) {
    Pending removed;
    webkit_website_data_manager_remove(
        manager, types, ours, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          webkit_website_data_manager_remove_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, nullptr);
          static_cast<Pending*>(data)->done = true;
        },
        &removed);
    WaitFor(removed);
    g_list_free(ours);
  }
  g_list_free_full(fetched.records, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
}

}  // namespace vexlo::linux_backend
