"""A secret service on a private session bus, for the tests of the credential store's keyring path:
the freedesktop Secret Service interfaces a keyring daemon offers (a "plain" session, one unlocked
default collection, items with attributes, their secrets and deletion), its items in memory and
written as JSON to the file given after every change. Prints "ready" once the name is owned.

    python3 secret_service.py BUS_ADDRESS ITEMS_FILE"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

SERVICE = "org.freedesktop.Secret.Service"
COLLECTION = "org.freedesktop.Secret.Collection"
ITEM = "org.freedesktop.Secret.Item"
PROPERTIES = "org.freedesktop.DBus.Properties"
ROOT = "/org/freedesktop/secrets"
LOGIN = ROOT + "/collection/login"


class Store:
    def __init__(self, path):
        self.path = path
        self.items = {}  # object path -> {"label", "attributes", "secret"}
        self.serial = 0
        self.save()

    def save(self):
        with open(self.path, "w", encoding="utf-8") as f:
            json.dump({p: {"label": i["label"], "attributes": i["attributes"], "secret": i["secret"]}
                       for p, i in self.items.items()}, f)

    def matching(self, attributes):
        return [p for p, i in sorted(self.items.items())
                if all(i["attributes"].get(k) == v for k, v in attributes.items())]


class Item(dbus.service.Object):
    def __init__(self, bus, path, store):
        super().__init__(bus, path)
        self.store = store
        self.path = path

    @dbus.service.method(ITEM, out_signature="o")
    def Delete(self):
        self.store.items.pop(self.path, None)
        self.store.save()
        self.remove_from_connection()
        return dbus.ObjectPath("/")

    @dbus.service.method(ITEM, in_signature="o", out_signature="(oayays)")
    def GetSecret(self, session):
        return secret_of(session, self.store.items[self.path]["secret"])

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        item = self.store.items.get(self.path, {"label": "", "attributes": {}})
        return {"Label": dbus.String(item["label"]), "Locked": dbus.Boolean(False),
                "Attributes": dbus.Dictionary(item["attributes"], signature="ss"),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}


def secret_of(session, text):
    return (dbus.ObjectPath(session), dbus.ByteArray(b""), dbus.ByteArray(text.encode("utf-8")), "text/plain")


class Collection(dbus.service.Object):
    # Also at the default alias's path, where a client writes without resolving the alias first.
    SUPPORTS_MULTIPLE_OBJECT_PATHS = True

    def __init__(self, bus, store):
        super().__init__(bus, LOGIN)
        self.add_to_connection(bus, ROOT + "/aliases/default")
        self.bus = bus
        self.store = store

    @dbus.service.method(COLLECTION, in_signature="a{sv}(oayays)b", out_signature="oo")
    def CreateItem(self, properties, secret, replace):
        attributes = {str(k): str(v) for k, v in properties.get(ITEM + ".Attributes", {}).items()}
        found = self.store.matching(attributes) if replace else []
        if found and self.store.items[found[0]]["attributes"] == attributes:
            path = found[0]
        else:
            self.store.serial += 1
            path = "%s/%d" % (LOGIN, self.store.serial)
            Item(self.bus, path, self.store)
        self.store.items[path] = {"label": str(properties.get(ITEM + ".Label", "")), "attributes": attributes,
                                  "secret": bytes(secret[2]).decode("utf-8")}
        self.store.save()
        return dbus.ObjectPath(path), dbus.ObjectPath("/")

    @dbus.service.method(COLLECTION, in_signature="a{ss}", out_signature="ao")
    def SearchItems(self, attributes):
        return dbus.Array([dbus.ObjectPath(p) for p in self.store.matching(dict(attributes))], signature="o")

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Items": dbus.Array([dbus.ObjectPath(p) for p in sorted(self.store.items)], signature="o"),
                "Label": dbus.String("Login"), "Locked": dbus.Boolean(False),
                "Created": dbus.UInt64(0), "Modified": dbus.UInt64(0)}


class NotSupported(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.NotSupported"


class Service(dbus.service.Object):
    def __init__(self, bus, store):
        super().__init__(bus, ROOT)
        self.store = store
        self.sessions = 0

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, _input):
        # The plain transfer only: the client falls back to it from the encrypted one.
        if algorithm != "plain":
            raise NotSupported("only plain sessions")
        self.sessions += 1
        return dbus.String("", variant_level=1), dbus.ObjectPath("%s/session/%d" % (ROOT, self.sessions))

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        found = [dbus.ObjectPath(p) for p in self.store.matching(dict(attributes))]
        return dbus.Array(found, signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return dbus.Array(objects, signature="o"), dbus.ObjectPath("/")

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        return dbus.Dictionary({dbus.ObjectPath(p): secret_of(session, self.store.items[p]["secret"])
                                for p in items if p in self.store.items}, signature="o(oayays)")

    @dbus.service.method(SERVICE, in_signature="a{sv}s", out_signature="oo")
    def CreateCollection(self, _properties, _alias):
        # The one collection stands for every alias, as a fresh keyring's login collection does.
        return dbus.ObjectPath(LOGIN), dbus.ObjectPath("/")

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        return dbus.ObjectPath(LOGIN if name == "default" else "/")

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Collections": dbus.Array([dbus.ObjectPath(LOGIN)], signature="o")}


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(sys.argv[1])
    store = Store(sys.argv[2])
    Service(bus, store)
    Collection(bus, store)
    # Held while the loop runs: the name is released with the object.
    name = dbus.service.BusName("org.freedesktop.secrets", bus)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda _bus: loop.quit())
    loop.run()
    del name


if __name__ == "__main__":
    main()
