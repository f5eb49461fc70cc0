# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

"""An accessibility bus launcher as a desktop runs one, on the session bus
DBUS_SESSION_BUS_ADDRESS names: it says that assistive technology is on and
hands out ADDRESS as the accessibility bus's. It says "ready" on stdout
once it owns its name, and runs until it is ended.

    a11ybus.py ADDRESS
"""
import sys

from gi.repository import Gio, GLib

INTERFACES = """
<node>
  <interface name="org.a11y.Bus">
    <method name="GetAddress"><arg type="s" direction="out"/></method>
  </interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="read"/>
    <property name="ScreenReaderEnabled" type="b" access="read"/>
  </interface>
</node>
"""


def main():
    address = sys.argv[1]
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def call(_connection, _sender, _path, _interface, method, _arguments, invocation):
        if method == "GetAddress":
            invocation.return_value(GLib.Variant("(s)", (address,)))

    def get_property(*_arguments):
        return GLib.Variant("b", True)

    for interface in node.interfaces:
        connection.register_object("/org/a11y/bus", interface, call, get_property, None)
    loop = GLib.MainLoop()

    def acquired(*_arguments):
        print("ready", flush=True)

    Gio.bus_own_name_on_connection(connection, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, acquired,
                                   lambda *_: loop.quit())
    loop.run()


main()
