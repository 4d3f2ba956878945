#!/usr/bin/python3
"""The end-to-end tests' hands and eyes in a GNOME Shell session, over one D-Bus connection.

Reads one command a line on stdin and answers each with one line on stdout: "ok" with the
result, or "error" with the reason. Input goes through mutter's remote-desktop interface,
so the shell and its window manager handle it as they would a real keyboard and pointer;
windows are read through the shell's introspection interface and pictures taken through
its screenshot interface. The shell lets only a few bus names use those two (its own
portal and screenshot tool), so this connection owns those names.

    park                  the pointer to the bottom-right corner (where it starts)
    move X Y              the pointer to (X, Y) in the layout (a relative motion from
                          where it was put last)
    button N down|up      pointer button N (1 left, 2 middle, 3 right)
    click N COUNT         COUNT clicks of button N in a row (2: a double click)
    key NAME down|up      one key by its keysym name (Return, Control_L, a, Super_L)
    keys COMBO...         presses and releases key combinations: ctrl+v Return super+Up
    type TEXT             types the text, one keysym a character
    windows               the shell's windows as one JSON object, id -> properties
    overview              "true" while the shell shows its overview, else "false"
    shot FILE             a PNG of the whole screen as the shell composes it
"""

import ctypes
import json
import sys

from gi.repository import Gio, GLib

BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}  # BTN_LEFT, BTN_MIDDLE, BTN_RIGHT
MODIFIERS = {
    "ctrl": "Control_L",
    "control": "Control_L",
    "shift": "Shift_L",
    "alt": "Alt_L",
    "super": "Super_L",
}

xkb = ctypes.CDLL("libxkbcommon.so.0")
xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
xkb.xkb_utf32_to_keysym.argtypes = [ctypes.c_uint32]
xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32


def keysym(name):
    code = xkb.xkb_keysym_from_name(name.encode(), 0)
    if code == 0:
        code = xkb.xkb_keysym_from_name(name.encode(), 1)  # case-insensitive
    if code == 0:
        raise ValueError(f"unknown key {name}")
    return code


class Desktop:
    def __init__(self, width, height):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.wait_for_shell(180)
        for name in ("org.gnome.Screenshot", "org.freedesktop.impl.portal.desktop.gtk"):
            (reply,) = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "RequestName",
                                 GLib.Variant("(su)", (name, 4)))  # DO_NOT_QUEUE
            if reply != 1:
                raise RuntimeError(f"cannot own {name}: {reply}")
        (self.session,) = self.call("org.gnome.Mutter.RemoteDesktop",
                                    "/org/gnome/Mutter/RemoteDesktop",
                                    "org.gnome.Mutter.RemoteDesktop", "CreateSession", None)
        self.remote("Start")
        self.width, self.height = width, height
        self.park()
        # The virtual keyboard comes to the seat with its first key, and that key is lost.
        self.key("Shift_L", True)
        self.key("Shift_L", False)

    def wait_for_shell(self, seconds):
        """Waits until the shell has put every interface used here on the bus."""
        names = ["org.gnome.Mutter.RemoteDesktop", "org.gnome.Shell.Introspect",
                 "org.gnome.Shell.Screenshot", "org.gnome.Shell"]
        deadline = GLib.get_monotonic_time() + seconds * 1000000
        while names:
            (owned,) = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "NameHasOwner",
                                 GLib.Variant("(s)", (names[0],)))
            if owned:
                names.pop(0)
            elif GLib.get_monotonic_time() > deadline:
                raise RuntimeError(f"{names[0]} did not appear within {seconds} s")
            else:
                GLib.usleep(50000)

    def call(self, name, path, interface, method, args):
        reply = self.bus.call_sync(name, path, interface, method, args, None,
                                   Gio.DBusCallFlags.NONE, 20000, None)
        return reply.unpack() if reply is not None else ()

    def remote(self, method, args=None):
        self.call("org.gnome.Mutter.RemoteDesktop", self.session,
                  "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def park(self):
        """Relative motion only (absolute motion needs a screen-cast stream): a motion far
        past the bottom-right corner puts the pointer on the last pixel, a known place."""
        self.remote("NotifyPointerMotionRelative",
                    GLib.Variant("(dd)", (4 * self.width, 4 * self.height)))
        self.x, self.y = self.width - 1, self.height - 1

    def move(self, x, y):
        # The pointer stays on the screen: a target beyond it would lose track of it.
        x = min(max(x, 0), self.width - 1)
        y = min(max(y, 0), self.height - 1)
        self.remote("NotifyPointerMotionRelative", GLib.Variant("(dd)", (x - self.x, y - self.y)))
        self.x, self.y = x, y

    def button(self, number, down):
        self.remote("NotifyPointerButton", GLib.Variant("(ib)", (BUTTONS[number], down)))

    def key(self, name, down):
        self.keysym(keysym(name), down)

    def keysym(self, code, down):
        self.remote("NotifyKeyboardKeysym", GLib.Variant("(ub)", (code, down)))

    def combo(self, text):
        *mods, last = text.split("+") if text != "+" else ["+"]
        held = [MODIFIERS[m.lower()] for m in mods]
        for m in held:
            self.key(m, True)
        self.key(last, True)
        self.key(last, False)
        for m in reversed(held):
            self.key(m, False)

    def type(self, text):
        for ch in text:
            code = xkb.xkb_utf32_to_keysym(ord(ch))
            self.keysym(code, True)
            self.keysym(code, False)

    def windows(self):
        (found,) = self.shell("Introspect", "GetWindows", None)
        return {str(k): v for k, v in found.items()}

    def overview(self):
        (value,) = self.call("org.gnome.Shell", "/org/gnome/Shell",
                             "org.freedesktop.DBus.Properties", "Get",
                             GLib.Variant("(ss)", ("org.gnome.Shell", "OverviewActive")))
        return "true" if value else "false"

    def shot(self, path):
        ok, _ = self.shell("Screenshot", "Screenshot", GLib.Variant("(bbs)", (False, False, path)))
        if not ok:
            raise RuntimeError("the shell took no screenshot")

    def shell(self, what, method, args):
        # The shell learns that this connection owns the names a moment after it did.
        for attempt in range(100):
            try:
                return self.call("org.gnome.Shell." + what, "/org/gnome/Shell/" + what,
                                 "org.gnome.Shell." + what, method, args)
            except GLib.Error as e:
                if "AccessDenied" not in e.message or attempt == 99:
                    raise
                GLib.usleep(50000)


def main():
    try:
        desktop = Desktop(int(sys.argv[1]), int(sys.argv[2]))
    except Exception as e:
        print("error", str(e).replace("\n", " "), flush=True)
        raise
    print("ok ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command, args = words[0], words[1:]
        try:
            result = ""
            if command == "park":
                desktop.park()
            elif command == "move":
                desktop.move(int(args[0]), int(args[1]))
            elif command == "button":
                desktop.button(int(args[0]), args[1] == "down")
            elif command == "click":
                for _ in range(int(args[1])):
                    desktop.button(int(args[0]), True)
                    desktop.button(int(args[0]), False)
            elif command == "key":
                desktop.key(args[0], args[1] == "down")
            elif command == "keys":
                for combo in args:
                    desktop.combo(combo)
            elif command == "type":
                desktop.type(line.rstrip("\n")[len("type "):])
            elif command == "windows":
                result = json.dumps(desktop.windows(), ensure_ascii=False)
            elif command == "overview":
                result = desktop.overview()
            elif command == "shot":
                desktop.shot(args[0])
            else:
                raise ValueError(f"unknown command {command}")
            print("ok", result, flush=True)
        except Exception as e:  # the script reads the reason and fails with it
            print("error", str(e).replace("\n", " "), flush=True)


if __name__ == "__main__":
    main()
