/*
 * Shows notifications through the desktop's bus service and collects what the user did with them.
 * The first show connects, and from then on two signal callbacks write into one map of answers;
 * before that, close and wait have nothing to act on. The callbacks run while a main context is
 * iterated, which wait does, so an answer that arrives earlier stays queued until then. The map
 * has no lock, so show, wait and the callbacks belong on one thread.
 */
#include "backends/reminders/desktop_notifier.h"

#include <gio/gio.h>

#include <dlfcn.h>
#include <map>

namespace korvane {

namespace {

constexpr char const* service = "org.freedesktop.Notifications";
constexpr char const* object = "/org/freedesktop/Notifications";

// The few GLib and GIO functions used, from the library opened at run time.
struct Gio {
    decltype(&g_bus_get_sync) bus_get_sync;
    decltype(&g_dbus_connection_call_sync) call_sync;
    decltype(&g_dbus_connection_signal_subscribe) signal_subscribe;
    decltype(&g_dbus_connection_signal_unsubscribe) signal_unsubscribe;
    decltype(&g_variant_new) variant_new;
    decltype(&g_variant_get) variant_get;
    decltype(&g_variant_get_type_string) variant_type;
    decltype(&g_variant_unref) variant_unref;
    decltype(&g_error_free) error_free;
    decltype(&g_object_unref) object_unref;
    decltype(&g_main_context_iteration) iterate;
    decltype(&g_timeout_add) timeout_add;
    decltype(&g_source_remove) source_remove;
};

template<typename Function>
bool find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// The functions, or nothing with why in `error`; opened once, kept for the process.
const Gio* gio(std::string& error)
{
    // Declared before `opened`, whose initialiser writes to it. That initialiser runs once, so a
    // failed opening is remembered too: later calls return null with the same message and do not
    // try again.
    static std::string failure;
    static std::optional<Gio> const opened = []() -> std::optional<Gio> {
        void* library = dlopen("libgio-2.0.so.0", RTLD_LAZY | RTLD_LOCAL);
        if (!library) {
            char const* why = dlerror();
            failure = std::string("cannot open GIO: ") + (why ? why : "unknown error");
            return std::nullopt;
        }
        Gio f {};
        // dlsym on this handle also searches the libraries GIO depends on, which is how the GLib
        // and GObject names are found here. The chain stops at the first missing name.
        bool const all = find(library, "g_bus_get_sync", f.bus_get_sync) && find(library, "g_dbus_connection_call_sync", f.call_sync)
            && find(library, "g_dbus_connection_signal_subscribe", f.signal_subscribe)
            && find(library, "g_dbus_connection_signal_unsubscribe", f.signal_unsubscribe)
            && find(library, "g_variant_new", f.variant_new) && find(library, "g_variant_get", f.variant_get)
            && find(library, "g_variant_get_type_string", f.variant_type) && find(library, "g_variant_unref", f.variant_unref)
            && find(library, "g_error_free", f.error_free) && find(library, "g_object_unref", f.object_unref)
            && find(library, "g_main_context_iteration", f.iterate) && find(library, "g_timeout_add", f.timeout_add)
            && find(library, "g_source_remove", f.source_remove);
        if (!all) {
            failure = "GIO lacks a function this program uses";
            return std::nullopt;
        }
        return f;
    }();
    if (!opened)
        error = failure;
    // Points into the static optional, so the table stays valid for as long as a Bus refers to it.
    return opened ? &*opened : nullptr;
}

}

struct DbusNotifier::Bus {
    const Gio& f;
    GDBusConnection* connection { nullptr };
    guint action_subscription { 0 };
    guint closed_subscription { 0 };
    // Answers by notification number, which may include numbers this object never showed, as the
    // subscriptions do not filter by number. Entries are not erased when read, so a second wait
    // for the same number returns the same answer at once.
    std::map<std::uint32_t, NotificationAnswer> answers;

    static void action_invoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer data)
    {
        auto& bus = *static_cast<Bus*>(data);
        // variant_get needs a format that matches the value, so the signature is checked before
        // unpacking.
        if (std::string_view(bus.f.variant_type(parameters)) != "(us)")
            return;
        guint32 id = 0;
        char const* key = nullptr;
        // The & borrows the string from `parameters`: it must not be freed, nor used after the
        // callback returns.
        bus.f.variant_get(parameters, "(u&s)", &id, &key);
        if (key && std::string_view(key) == "default")
            bus.answers[id] = NotificationAnswer::Opened;
    }

    static void notification_closed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer data)
    {
        auto& bus = *static_cast<Bus*>(data);
        if (std::string_view(bus.f.variant_type(parameters)) != "(uu)")
            return;
        guint32 id = 0;
        guint32 reason = 0;
        bus.f.variant_get(parameters, "(uu)", &id, &reason);
        // An action closes its notification too; the action is what counts.
        bus.answers.try_emplace(id, NotificationAnswer::Closed);
    }
};

DbusNotifier::DbusNotifier() = default;

// The subscriptions hold the raw m_bus pointer, so they are ended before it is deleted. The
// connection is GIO's shared one; only the reference taken in connect is dropped.
DbusNotifier::~DbusNotifier()
{
    if (!m_bus)
        return;
    m_bus->f.signal_unsubscribe(m_bus->connection, m_bus->action_subscription);
    m_bus->f.signal_unsubscribe(m_bus->connection, m_bus->closed_subscription);
    m_bus->f.object_unref(m_bus->connection);
    delete m_bus;
}

bool DbusNotifier::connect(std::string& error)
{
    // m_bus is set only once a connection exists, so non-null means connected. After a failure it
    // stays null and the next show tries the bus again.
    if (m_bus)
        return true;
    Gio const* f = gio(error);
    if (!f)
        return false;
    GError* failure = nullptr;
    GDBusConnection* connection = f->bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    if (!connection) {
        error = std::string("no session bus: ") + (failure ? failure->message : "unknown error");
        if (failure)
            f->error_free(failure);
        return false;
    }
    // On the heap because both callbacks receive this address as their data; it must not move
    // while they are subscribed.
    m_bus = new Bus { *f, connection };
    // Signals from whoever owns the name now: a server started later is heard as well.
    m_bus->action_subscription = f->signal_subscribe(connection, nullptr, service, "ActionInvoked", object, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &Bus::action_invoked, m_bus, nullptr);
    m_bus->closed_subscription = f->signal_subscribe(connection, nullptr, service, "NotificationClosed", object, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &Bus::notification_closed, m_bus, nullptr);
    return true;
}

std::optional<std::uint32_t> DbusNotifier::show(std::string_view title, std::string_view body, std::string& error)
{
    if (!connect(error))
        return std::nullopt;
    auto const& f = m_bus->f;
    // A string_view need not end in a null byte, which the C strings passed below must.
    std::string const summary(title);
    std::string const text(body);
    // Pairs of key and label, ended by null. The key "default" is the one action_invoked looks
    // for.
    char const* actions[] = { "default", open_action_label.data(), nullptr };
    // No hints (an empty dictionary), the server's own timeout.
    GVariant* parameters = f.variant_new("(susss^asa{sv}i)", "Korvane", guint32 { 0 }, "korvane", summary.c_str(), text.c_str(),
        actions, nullptr, gint32 { -1 });
    GError* failure = nullptr;
    // Blocks for up to ten seconds. No reply type is requested, so the reply's signature is
    // checked below.
    GVariant* reply = f.call_sync(m_bus->connection, service, object, service, "Notify", parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 10'000, nullptr, &failure);
    if (!reply) {
        error = std::string("the notification service refused it: ") + (failure ? failure->message : "unknown error");
        if (failure)
            f.error_free(failure);
        return std::nullopt;
    }
    std::optional<std::uint32_t> id;
    if (std::string_view(f.variant_type(reply)) == "(u)") {
        guint32 number = 0;
        f.variant_get(reply, "(u)", &number);
        id = number;
    } else {
        // The type string belongs to the reply, so it is copied into `error` before the unref.
        error = std::string("the notification service answered ") + f.variant_type(reply);
    }
    f.variant_unref(reply);
    return id;
}

void DbusNotifier::close(std::uint32_t id)
{
    if (!m_bus)
        return;
    auto const& f = m_bus->f;
    // Blocks for up to five seconds; a failure is dropped, since the caller gets no result.
    GVariant* reply = f.call_sync(m_bus->connection, service, object, service, "CloseNotification", f.variant_new("(u)", guint32 { id }),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 5'000, nullptr, nullptr);
    if (reply)
        f.variant_unref(reply);
}

NotificationAnswer DbusNotifier::wait(std::uint32_t id, int milliseconds)
{
    if (!m_bus)
        return NotificationAnswer::None;
    auto const& f = m_bus->f;
    auto answered = [&] { return m_bus->answers.contains(id); };
    // Dispatches what is already queued without blocking, so an answer that came before this call
    // is found even with a wait of 0. Null means the default context, whose other sources run here
    // as well.
    while (f.iterate(nullptr, FALSE)) { }
    if (!answered() && milliseconds > 0) {
        bool expired = false;
        // The timer also wakes the blocking iteration below, which could otherwise sleep on when
        // no signal comes.
        guint const timer = f.timeout_add(static_cast<guint>(milliseconds), [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        }, &expired);
        while (!expired && !answered())
            f.iterate(nullptr, TRUE);
        // An expired timer has removed itself by its return value. One still running must be
        // removed, because it points at the local `expired`.
        if (!expired)
            f.source_remove(timer);
    }
    auto const found = m_bus->answers.find(id);
    return found == m_bus->answers.end() ? NotificationAnswer::None : found->second;
}

}
