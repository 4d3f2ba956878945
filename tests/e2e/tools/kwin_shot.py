"""Takes a picture of part of a KWin desktop through KWin's ScreenShot2 interface.

Usage: kwin_shot.py X Y WIDTH HEIGHT OUT.png, on the session bus of the KWin to ask.
KWin writes the raw image into a pipe it is handed and describes it in its answer;
ImageMagick's convert turns it into a PNG. KWin answers only processes whose desktop
entry lists org.kde.KWin.ScreenShot2 among its X-KDE-DBUS-Restricted-Interfaces (the
session writes one for this Python).
"""
import os
import subprocess
import sys
import threading

from gi.repository import Gio, GLib


def main():
    x, y, width, height = (int(v) for v in sys.argv[1:5])
    out = sys.argv[5]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    read_end, write_end = os.pipe()
    chunks = []

    def drain():
        while True:
            chunk = os.read(read_end, 1 << 20)
            if not chunk:
                break
            chunks.append(chunk)

    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    fds = Gio.UnixFDList.new()
    index = fds.append(write_end)
    os.close(write_end)
    options = {"native-resolution": GLib.Variant("b", True)}
    reply, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
        GLib.Variant("(iiuua{sv}h)", (x, y, width, height, options, index)),
        GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 10000, fds, None)
    del fds  # closes KWin's copy of the write end held by the list
    reader.join(10)
    if reader.is_alive():
        sys.exit("kwin_shot: the picture never arrived")
    info = reply.unpack()[0]
    data = b"".join(chunks)
    w, h, stride = info["width"], info["height"], info["stride"]
    if len(data) < stride * h:
        sys.exit("kwin_shot: %d bytes for a %dx%d picture" % (len(data), w, h))
    # QImage's 32-bit formats hold each pixel as B, G, R, A bytes on this machine.
    rows = b"".join(data[row * stride:row * stride + w * 4] for row in range(h))
    subprocess.run(["convert", "-size", "%dx%d" % (w, h), "-depth", "8", "bgra:-",
                    "-alpha", "off", "png:" + out], input=rows, check=True)


main()
