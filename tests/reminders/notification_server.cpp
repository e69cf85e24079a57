// A desktop notification service of the tests' own, on the session bus of a
// dbus-run-session: it records each call, answers each notification as told
// (the user opens it, closes it, or does nothing), and runs the program given
// after "--" once it owns the name, ending when that program ends, with its status.
//
//   notification_server --record FILE --answer open|close|none -- PROGRAM ARGS...
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// GDBus checks each call against these types before method_call runs, so the formats used there
// must match them.
constexpr char const* introspection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

// The state every GLib callback gets as its data pointer. It lives on main's stack, which holds
// because the loop runs inside main. The status starts at 1, so an end without the program's own
// exit counts as a failure.
struct Server {
    std::string record;
    std::string answer = "open";
    std::vector<char*> program;
    GMainLoop* loop { nullptr };
    int status { 1 };
    guint32 next_id { 1 };
};

// The file is opened and closed for each line, so a line is written out before the call it records
// is answered. A file that cannot be opened loses the line without a word.
void write_line(const Server& server, const std::string& line)
{
    if (FILE* file = std::fopen(server.record.c_str(), "a")) {
        std::fputs((line + "\n").c_str(), file);
        std::fclose(file);
    }
}

// What a delayed answer needs once method_call has returned: copies of the strings and a reference
// of its own on the connection. send_answer releases both.
struct Signal {
    GDBusConnection* connection;
    std::string destination;
    guint32 id;
    std::string answer;
};

// Runs from the main loop 100 ms after a Notify. "open" sends the action and then the closing; any
// other answer sends the closing alone, and "none" never gets here. The emit calls take over the
// floating variants, so none is freed here.
gboolean send_answer(gpointer data)
{
    auto* signal = static_cast<Signal*>(data);
    char const* path = "/org/freedesktop/Notifications";
    char const* interface = "org.freedesktop.Notifications";
    if (signal->answer == "open")
        g_dbus_connection_emit_signal(signal->connection, signal->destination.c_str(), path, interface, "ActionInvoked",
            g_variant_new("(us)", signal->id, "default"), nullptr);
    // Dismissed by the user (2), after the action too, as servers do.
    g_dbus_connection_emit_signal(signal->connection, signal->destination.c_str(), path, interface, "NotificationClosed",
        g_variant_new("(uu)", signal->id, guint32 { 2 }), nullptr);
    g_object_unref(signal->connection);
    delete signal;
    // Ends the timeout; a second run would read the deleted signal.
    return G_SOURCE_REMOVE;
}

// Each branch replies exactly once, and the reply uses up the invocation. GDBus turns away methods
// the introspection does not name, so the last branch is GetServerInformation.
void method_call(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
    GDBusMethodInvocation* invocation, gpointer data)
{
    auto& server = *static_cast<Server*>(data);
    std::string const name = method;
    if (name == "Notify") {
        char const *app, *icon, *summary, *body;
        guint32 replaces = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        // The "&s" strings are borrowed from the parameters and must not be freed, while the
        // iterator and the hints are owned here and released below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
        std::string line = std::string("notify app=") + app + " summary=" + summary + " body=" + body + " actions=";
        char const* action = nullptr;
        bool first = true;
        // Actions "default" and "Open" are recorded as "default|Open".
        while (g_variant_iter_next(actions, "&s", &action)) {
            line += (first ? "" : "|") + std::string(action);
            first = false;
        }
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        write_line(server, line);
        // Ids count from 1, and a call that replaces an older notification still gets a new one.
        guint32 const id = server.next_id++;
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        // Queued after the reply, so the caller is sent its id before a signal names it. The
        // sender as destination keeps the signal from other clients.
        if (server.answer != "none")
            g_timeout_add(100, send_answer, new Signal { G_DBUS_CONNECTION(g_object_ref(connection)), sender, id, server.answer });
    } else if (name == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        write_line(server, "close " + std::to_string(id));
        // A null value replies with an empty tuple; no NotificationClosed follows.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "GetCapabilities") {
        char const* capabilities[] = { "actions", "body", nullptr };
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "korvane", "1", "1.2"));
    }
}

// The status is in wait() form: an exit with 3 gives 3, and an end by a signal gives 1.
void program_ended(GPid, gint status, gpointer data)
{
    auto& server = *static_cast<Server*>(data);
    server.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    g_main_loop_quit(server.loop);
}

// The program starts only here, so that its first call already finds the name owned.
void name_acquired(GDBusConnection*, const gchar*, gpointer data)
{
    auto& server = *static_cast<Server*>(data);
    GPid child = 0;
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD the child watch could not collect the exit status. PATH is
    // not searched, so the program is given by its path.
    if (!g_spawn_async(nullptr, server.program.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &child, &error)) {
        std::fprintf(stderr, "notification_server: %s\n", error->message);
        g_main_loop_quit(server.loop);
        return;
    }
    g_child_watch_add(child, program_ended, &server);
}

// Also called when there is no bus to connect to. The status is left as it is, which is 1 if no
// program has ended.
void name_lost(GDBusConnection*, const gchar*, gpointer data)
{
    std::fprintf(stderr, "notification_server: cannot own org.freedesktop.Notifications\n");
    g_main_loop_quit(static_cast<Server*>(data)->loop);
}

// Runs before the name is asked for, so the object is in place when the first call by name
// arrives.
void bus_acquired(GDBusConnection* connection, const gchar*, gpointer data)
{
    static GDBusInterfaceVTable const vtable { method_call, nullptr, nullptr, {} };
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
    g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, data, nullptr, nullptr);
    // The registration holds its own reference on the interface, so the node can go.
    g_dbus_node_info_unref(node);
}

}

int main(int argc, char** argv)
{
    Server server;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc)
            server.record = argv[++i];
        else if (std::strcmp(argv[i], "--answer") == 0 && i + 1 < argc)
            server.answer = argv[++i];
    }
    // Steps over the "--". Without one, i is already argc, the program stays empty and the usage
    // is printed.
    for (++i; i < argc; ++i)
        server.program.push_back(argv[i]);
    if (server.program.empty() || server.record.empty()) {
        std::fprintf(stderr, "usage: notification_server --record FILE --answer open|close|none -- PROGRAM ARGS...\n");
        return 2;
    }
    // Ends the argument array for g_spawn_async; added after the check above, which it would
    // otherwise defeat.
    server.program.push_back(nullptr);
    server.loop = g_main_loop_new(nullptr, FALSE);
    guint const owner = g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, bus_acquired,
        name_acquired, name_lost, &server, nullptr);
    g_main_loop_run(server.loop);
    g_bus_unown_name(owner);
    g_main_loop_unref(server.loop);
    return server.status;
}
