import os, time
with open("/tmp/i17-explore.env", "w") as f:
    for k in ("DISPLAY", "ORCA_SPEECH", "ORCA_TMP", "DBUS_SESSION_BUS_ADDRESS", "LANG", "LOCPATH", "HOME", "XDG_RUNTIME_DIR", "PULSE_SERVER"):
        f.write("export %s=%s\n" % (k, os.environ.get(k, "")))
open("/tmp/i17-explore.alive", "w").close()
while os.path.exists("/tmp/i17-explore.alive"):
    time.sleep(0.5)
