#!/usr/bin/python3
"""A status notifier watcher of the tests' own, and the host's calls on the item that registers with it.

    status-notifier-watcher.py serve FILE   owns the watcher's name; writes the registered item's bus name and path
    status-notifier-watcher.py activate FILE X Y [METHOD]   clicks the item there, as a host does: Activate for the
        first button, SecondaryActivate for the middle one, ContextMenu for the right one
    status-notifier-watcher.py icons FILE   prints each size of the item's image, and whether any pixel is half lit
    status-notifier-watcher.py ready host|item   succeeds once the desktop's own watcher has a host, or an item
    status-notifier-watcher.py menu [FILE]   prints the entries of the item's menu as a host shows them, one a line,
        with "-" for a separator, "(off)" after an entry that cannot be chosen and "…>" after one with a submenu;
        without FILE, of the item that the desktop's own watcher lists first
"""
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
INTERFACE = Gio.DBusNodeInfo.new_for_xml(f"""<node><interface name="{WATCHER}">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
  <signal name="StatusNotifierHostRegistered"/>
</interface></node>""").interfaces[0]


def serve(record):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    items = []

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = parameters.unpack()
            # An item names either its bus name, whose object is the usual path, or its path on the caller's name.
            name, where = (sender, service) if service.startswith("/") else (service, "/StatusNotifierItem")
            items.append(name + where)
            with open(record, "w") as out:
                out.write(f"{name} {where}\n")
            connection.emit_signal(None, path, WATCHER, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (name + where,)))
        invocation.return_value(None)

    def get(connection, sender, path, interface, name):
        values = {"RegisteredStatusNotifierItems": GLib.Variant("as", items),
                  "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
                  "ProtocolVersion": GLib.Variant("i", 0)}
        return values[name]

    bus.register_object("/StatusNotifierWatcher", INTERFACE, call, get, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", (WATCHER, 4)), GLib.VariantType("(u)"), 0, -1, None)
    if reply.unpack()[0] != 1:
        sys.exit("the watcher's name is taken")
    print("watching", flush=True)
    GLib.MainLoop().run()


def watched(bus, name):
    reply = bus.call_sync(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (WATCHER, name)), None, 0, 5000, None)
    return reply.unpack()[0]


def ready(what):
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        answer = watched(bus, {"host": "IsStatusNotifierHostRegistered", "item": "RegisteredStatusNotifierItems"}[what])
    except GLib.Error:
        answer = None
    sys.exit(0 if answer else 1)


def item(record=None):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    if record:
        with open(record) as source:
            name, path = source.read().split()
        return bus, name, path
    first = watched(bus, "RegisteredStatusNotifierItems")[0]
    # Listed as its bus name and path in one, or as its bus name alone.
    name, slash, path = first.partition("/")
    return bus, name, slash + path if slash else "/StatusNotifierItem"


def activate(record, x, y, method="Activate"):
    bus, name, path = item(record)
    bus.call_sync(name, path, ITEM, method, GLib.Variant("(ii)", (int(x), int(y))), None, 0, 5000, None)


def icons(record):
    bus, name, path = item(record)
    reply = bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ITEM, "IconPixmap")),
                          None, 0, 5000, None)
    for width, height, argb in reply.unpack()[0]:
        alphas = bytes(argb)[0::4]
        half = sum(1 for alpha in alphas if alpha not in (0, 255))
        print(f"{width}x{height} {'crisp' if half == 0 else f'{half} half-lit pixels'}")


def menu(record=None):
    bus, name, path = item(record)
    reply = bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ITEM, "Menu")),
                          None, 0, 5000, None)
    where = reply.unpack()[0]
    if where == "/NO_DBUSMENU":
        sys.exit("the item has no menu")
    layout = bus.call_sync(name, where, "com.canonical.dbusmenu", "GetLayout", GLib.Variant("(iias)", (0, 1, [])),
                           None, 0, 5000, None).unpack()[1]
    for _, entry, children in layout[2]:
        if entry.get("type") == "separator":
            print("-")
            continue
        line = entry.get("label", "")
        if not entry.get("enabled", True):
            line += " (off)"
        if entry.get("toggle-state") == 1:
            line += " ✓"
        if entry.get("children-display") == "submenu":
            line += " …>"
        print(line)


if __name__ == "__main__":
    {"serve": serve, "activate": activate, "icons": icons, "ready": ready, "menu": menu}[sys.argv[1]](*sys.argv[2:])
