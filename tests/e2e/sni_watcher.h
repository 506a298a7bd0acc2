// A StatusNotifierWatcher of the test's own on the session bus, on a connection,
// thread and main loop of its own, so that it answers while the test waits. It
// leaves the bus when destroyed, which panels see as the watcher going away.
#pragma once

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vexlo::testing {

// Runs the watcher on thread_, which Run drives. The test thread reads what was registered through
// mutex_ and changed_, which HandleMethod and Owned update from the loop thread.
class SniWatcher {
 public:
  struct Item {
    std::string service;  // the bus name the item is reached at
    std::string path;     // its object
    std::string sender;   // the unique name that registered it
  };

  // hostRegistered is the first answer to IsStatusNotifierHostRegistered. The constructor blocks
  // for up to 10s until Owned reports; on failure or timeout it stops the thread and throws, so a
  // constructed watcher owns kName.
  explicit SniWatcher(bool hostRegistered) : host_(hostRegistered) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address) throw std::runtime_error("no session bus: run under scripts/virtual-session");
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    // The address is copied into a std::string, so the thread does not keep the pointer getenv
    // returned.
    thread_ = std::thread([this, address = std::string(address)] { Run(address); });
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return owned_ || failed_; });
    if (!owned_) {
      // Stop joins the thread, whose Owned callback locks mutex_; keeping the lock here could
      // deadlock.
      lock.unlock();
      Stop();
      throw std::runtime_error("the watcher did not get its name");
    }
  }
  ~SniWatcher() { Stop(); }
  // Copying is deleted because `this` is handed to the GLib callbacks as their user data.
  SniWatcher(const SniWatcher&) = delete;
  SniWatcher& operator=(const SniWatcher&) = delete;

  // The first item registered, once there is one.
  std::optional<Item> WaitForItem(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    // changed_ is notified by HandleMethod on each accepted registration. The first item is
    // returned by value, so later registrations do not change it.
    if (!changed_.wait_for(lock, limit, [this] { return !items_.empty(); })) return std::nullopt;
    return items_.front();
  }
  size_t Registrations() {
    std::lock_guard lock(mutex_);
    return registrations_;
  }

  // A host comes: IsStatusNotifierHostRegistered turns true and the signal goes out.
  void RegisterHost() {
    {
      std::lock_guard lock(mutex_);
      host_ = true;
    }
    // host_ is set under the lock before the signal goes out, so a reader of the property after
    // the signal sees true.
    g_dbus_connection_emit_signal(connection_, nullptr, kPath, kName, "StatusNotifierHostRegistered", nullptr, nullptr);
  }

 private:
  static constexpr char kName[] = "org.kde.StatusNotifierWatcher";
  static constexpr char kPath[] = "/StatusNotifierWatcher";

  void Run(const std::string& address) {
    // Making context_ the thread default makes the connection and name callbacks created below
    // dispatch on this thread's loop.
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    // A connection of its own rather than the shared session one, so closing it below takes the
    // watcher off the bus. MESSAGE_BUS_CONNECTION makes it register and get a unique name.
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    unsigned object = 0, name = 0;
    if (connection_) {
      static const GDBusInterfaceVTable vtable = {
          +[](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
            static_cast<SniWatcher*>(self)->HandleMethod(sender, method, parameters, invocation);
          },
          +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property, GError**,
              gpointer self) -> GVariant* { return static_cast<SniWatcher*>(self)->Property(property); },
          nullptr,
          {}};
      // kXml declares one interface, hence interfaces[0].
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
      object = g_dbus_connection_register_object(connection_, kPath, node->interfaces[0], &vtable, this, nullptr,
                                                 nullptr);
      g_dbus_node_info_unref(node);
      // DO_NOT_QUEUE: if another watcher holds the name, acquisition fails at once and
      // Owned(false) runs instead of waiting in the queue.
      name = g_bus_own_name_on_connection(
          connection_, kName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
          +[](GDBusConnection*, const gchar*, gpointer data) { static_cast<SniWatcher*>(data)->Owned(true); },
          +[](GDBusConnection*, const gchar*, gpointer data) { static_cast<SniWatcher*>(data)->Owned(false); }, this,
          nullptr);
    } else {
      g_error_free(error);
      // Reporting failure right away spares the constructor its full 10-second wait.
      Owned(false);
    }
    // Blocks until Stop quits the loop; the teardown below then runs on this thread.
    g_main_loop_run(loop_);
    if (name) g_bus_unown_name(name);
    if (object) g_dbus_connection_unregister_object(connection_, object);
    if (connection_) {
      // Closing, not just unreffing, ends the bus connection, which panels see as the watcher
      // leaving.
      g_dbus_connection_close_sync(connection_, nullptr, nullptr);
      g_object_unref(connection_);
    }
    g_main_context_pop_thread_default(context_);
  }

  void Stop() {
    // Makes a second call a no-op once the thread has been joined.
    if (!thread_.joinable()) return;
    g_main_loop_quit(loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  void Owned(bool owned) {
    std::lock_guard lock(mutex_);
    owned_ = owned;
    failed_ = !owned;
    changed_.notify_all();
  }

  void HandleMethod(const char* sender, const char* method, GVariant* parameters, GDBusMethodInvocation* invocation) {
    const std::string name = method;
    if (name == "RegisterStatusNotifierHost") {
      g_dbus_method_invocation_return_value(invocation, nullptr);
      RegisterHost();
      return;
    }
    const char* argument = nullptr;
    // &s borrows the string from parameters; the only other method, RegisterStatusNotifierItem,
    // takes one string.
    g_variant_get(parameters, "(&s)", &argument);
    // An object path means an item on the sender's own connection.
    Item item = argument[0] == '/' ? Item{sender, argument, sender} : Item{argument, "/StatusNotifierItem", sender};
    // A real watcher ignores a name nobody owns: the item must own it before it registers.
    GVariant* owner = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", item.service.c_str()), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        nullptr);
    std::string ownerName;
    if (owner) {
      const char* text = nullptr;
      g_variant_get(owner, "(&s)", &text);
      ownerName = text;
      g_variant_unref(owner);
    }
    if (ownerName != sender) {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                 "the item's name is not the sender's");
      return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
    // The signal and the property carry service and path joined, for example
    // ":1.42/StatusNotifierItem".
    const std::string registered = item.service + item.path;
    {
      std::lock_guard lock(mutex_);
      // Repeated registrations of the same item are all kept and counted.
      items_.push_back(item);
      ++registrations_;
      changed_.notify_all();
    }
    g_dbus_connection_emit_signal(connection_, nullptr, kPath, kName, "StatusNotifierItemRegistered",
                                  g_variant_new("(s)", registered.c_str()), nullptr);
  }

  GVariant* Property(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Any name other than the first two is answered with the item list, which covers
    // RegisteredStatusNotifierItems.
    if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(host_);
    if (name == "ProtocolVersion") return g_variant_new_int32(0);
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    for (const Item& item : items_) g_variant_builder_add(&items, "s", (item.service + item.path).c_str());
    return g_variant_builder_end(&items);
  }

  // Both Unregistered signals are declared but never emitted by this class.
  static constexpr char kXml[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>)xml";

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  // Written on thread_ in Run and read by RegisterHost from other threads.
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool owned_ = false;
  bool failed_ = false;
  // Guarded by mutex_ in both RegisterHost and Property.
  bool host_;
  std::vector<Item> items_;
  size_t registrations_ = 0;
};

}  // namespace vexlo::testing
