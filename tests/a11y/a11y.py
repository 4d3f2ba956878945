#!/usr/bin/python3
"""The real program as a screen reader meets it on the AT-SPI accessibility bus.

tree:   every field named by its label and described, every part of the picture a push
        button whose Press opens the colour dialog preset with its colour, colours set and
        confirmed through the bus, Generate, Copy and Save pressed and read back, the
        object at a point, and the focus events while tabbing through the window.
pixels: the same screenshots (start-up, after Generate, hovering a part) with
        accessibility off and on, pixel for pixel.

Run by run.sh inside an X server and D-Bus session of their own, with Debian's python3,
which has pyatspi.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

ONDRAVIK = os.environ["ONDRAVIK"]
TMP = os.environ["A11Y_TMP"]

CODE_FORMAT = "六位十六进制颜色代码，红色在前（RRGGBB）"
# The fields in Tab order: their name (their label's, without the caption's "：" and
# "#") and start-up code.
FIELDS = [
    ("表面颜色", "C0C0C0"),
    ("箭头颜色", "000000"),
    ("高亮颜色", "FFFFFF"),
    ("高亮颜色2", "C0C0C0"),
    ("阴影颜色", "808080"),
    ("阴影颜色2", "000000"),
    ("滑道颜色", "E0E0E0"),
]
FACE, ARROW, HLIGHT, LIGHT3D, SHADOW, DSHADOW, TRACK = range(7)
# The parts of the picture: name, the field of their role, and a window point that shows
# the part's colour.
PARTS = [
    ("滑道", TRACK, (50, 120)),
    ("箭头按钮的外阴影边", DSHADOW, (100, 50)),
    ("箭头按钮的外高亮边", LIGHT3D, (12, 12)),
    ("箭头按钮的阴影边", SHADOW, (92, 50)),
    ("箭头按钮的高亮边", HLIGHT, (20, 50)),
    ("箭头按钮的表面", FACE, (30, 30)),
    ("滑块的外阴影边", DSHADOW, (100, 200)),
    ("滑块的外高亮边", LIGHT3D, (12, 200)),
    ("滑块的阴影边", SHADOW, (92, 200)),
    ("滑块的高亮边", HLIGHT, (20, 200)),
    ("滑块的表面", FACE, (50, 250)),
    ("箭头按钮上的箭头", ARROW, (56, 60)),
]
ROLE_WORDS = ["表面颜色", "箭头颜色", "高亮颜色", "高亮颜色2", "阴影颜色", "阴影颜色2", "滑道颜色"]
# The buttons in Tab order, by the names a screen reader speaks.
BUTTONS = ["生成CSS代码", "复制代码", "存为CSS文件", "关于本程序", "提示信息", "退出程序"]
OUTPUT = "生成的CSS代码"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def expect_eq(got, want, what):
    if got != want:
        fail("%s: got %r, expected %r" % (what, got, want))


def pump(seconds=0.0):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_for(condition, what, timeout=10.0):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        pump(0.02)


# --- the program and the X server ------------------------------------------------------


class Program:
    """The real binary, with accessibility on (this session's bus) or off (no bus)."""

    def __init__(self, accessible):
        env = dict(os.environ)
        home = os.path.join(TMP, "home-%s" % ("on" if accessible else "off"))
        os.makedirs(home, exist_ok=True)
        env["HOME"] = home
        if accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        else:
            env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
            env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        self.log = open(os.path.join(TMP, "app.log"), "ab")
        self.process = subprocess.Popen([ONDRAVIK], env=env, stdout=self.log, stderr=self.log)
        out = subprocess.run(["timeout", "20", "xdotool", "search", "--sync", "--onlyvisible",
                              "--name", "^Ondravik$"], capture_output=True, text=True).stdout
        if not out.split():
            fail("no window appeared")
        self.window = out.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", self.window], capture_output=True)

    def shot(self, name):
        """A screenshot of the window's client area: (width, height, RGB bytes)."""
        path = os.path.join(TMP, name + ".png")
        subprocess.run(["import", "-window", self.window, path], check=True)
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        fields = ppm.split(maxsplit=4)  # P6, width, height, maxval, pixels
        return int(fields[1]), int(fields[2]), fields[4]

    def move(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y)],
                       check=True)

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.window, str(x), str(y),
                        "click", "1"], check=True)

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "20"] + list(keys), check=True)

    def expect_exit(self, status):
        try:
            expect_eq(self.process.wait(10), status, "exit status")
        except subprocess.TimeoutExpired:
            fail("the program did not end")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def pixel(image, x, y):
    width, _, data = image
    i = (y * width + x) * 3
    return "%02X%02X%02X" % (data[i], data[i + 1], data[i + 2])


def region(image, x, y, w, h):
    width, _, data = image
    return b"".join(data[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3]
                    for r in range(h))


# --- the accessibility tree ------------------------------------------------------------


def application():
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "ondravik":
                return app
        return None
    return wait_for(find, "the program on the accessibility bus")


def descendants(root):
    for child in root:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name=None):
    for acc in descendants(root):
        if acc.getRole() == role and (name is None or acc.name == name):
            return acc
    return None


def shown_windows(app, role, name=None):
    """The program's top-level windows of a role now shown. A window may vanish while it
    is being looked at: it is then not shown."""
    windows = []
    for child in app:
        try:
            if child is not None and child.getRole() == role and \
                    (name is None or child.name == name) and \
                    child.getState().contains(pyatspi.STATE_SHOWING):
                windows.append(child)
        except GLib.Error:
            pass
    return windows


def window(app, role, name=None):
    """A top-level window of the program, once it is shown."""
    return wait_for(lambda: next(iter(shown_windows(app, role, name)), None),
                    "the %s %r" % (role, name))


def gone(app, role, name=None):
    wait_for(lambda: not shown_windows(app, role, name),
             "the %s %r to close" % (role, name))


def press(acc, action="Press"):
    actions = acc.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail("%r has no %s action (only %s)" % (acc.name, action, names))
    actions.doAction(names.index(action))


def text_of(acc):
    text = acc.queryText()
    return text.getText(0, text.characterCount)


def relation_targets(acc, relation):
    return [r.getTarget(i) for r in acc.getRelationSet() if r.getRelationType() == relation
            for i in range(r.getNTargets())]


def check_fields(frame):
    fields = [acc for acc in frame
              if acc.getRole() == pyatspi.ROLE_TEXT and acc.name != OUTPUT]
    expect_eq([f.name for f in fields], [name for name, _ in FIELDS], "names of the fields")
    for field, (name, code) in zip(fields, FIELDS):
        expect_eq(field.description, CODE_FORMAT, "description of %r" % name)
        expect_eq(text_of(field), code, "text of %r" % name)
        labels = relation_targets(field, pyatspi.RELATION_LABELLED_BY)
        expect_eq([(l.getRole(), l.name) for l in labels], [(pyatspi.ROLE_LABEL, name)],
                  "what labels %r" % name)
        expect_eq([t.name for t in relation_targets(labels[0], pyatspi.RELATION_LABEL_FOR)],
                  [name], "what the label %r labels" % name)
    return fields


def check_buttons(frame):
    """The push buttons by name: the parts of the picture and the six real buttons."""
    buttons = {acc.name: acc for acc in frame if acc.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    expect_eq(sorted(buttons), sorted([name for name, _, _ in PARTS] + BUTTONS),
              "names of the push buttons")
    for name, role, _ in PARTS:
        part = buttons[name]
        expect_eq(part.description, "打开颜色对话框，选择" + ROLE_WORDS[role],
                  "description of %r" % name)
        actions = part.queryAction()
        expect_eq([actions.getName(i) for i in range(actions.nActions)], ["Press"],
                  "actions of %r" % name)
        if part.getState().contains(pyatspi.STATE_FOCUSABLE):
            fail("%r takes the focus" % name)
    return buttons


def colour_dialog_field(dialog, name):
    field = find(dialog, pyatspi.ROLE_TEXT, name) or find(dialog, pyatspi.ROLE_SPIN_BUTTON, name)
    if field is None:
        fail("the colour dialog has no field %r" % name)
    return field


def run_tree():
    program = Program(accessible=True)
    app = application()
    frame = window(app, pyatspi.ROLE_FRAME, "Ondravik")

    fields = check_fields(frame)
    buttons = check_buttons(frame)
    parts = [buttons[name] for name, _, _ in PARTS]
    output = find(frame, pyatspi.ROLE_TEXT, OUTPUT)
    if output is None:
        fail("the output area is not named %r" % OUTPUT)

    # Tab through the window: every control announces itself by name, in the Tab order;
    # the parts of the picture are never among them.
    focused = []
    listener = lambda event: event.detail1 and focused.append(event.source.name)
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
    order = [name for name, _ in FIELDS[1:]] + BUTTONS + [OUTPUT, FIELDS[0][0]]
    for i, name in enumerate(order):
        program.keys("Tab")
        wait_for(lambda: len(focused) > i, "the focus event after Tab %d" % (i + 1))
    pump(0.2)
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")
    expect_eq(focused, order, "controls focused by Tab")

    # The object at a point is the part the mouse reaches there.
    x0, y0, _, _ = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for name, _, (x, y) in PARTS:
        found = frame.queryComponent().getAccessibleAtPoint(x0 + x, y0 + y,
                                                             pyatspi.DESKTOP_COORDS)
        expect_eq(found.name if found else None, name, "object at window point %d,%d" % (x, y))

    # Seven different colours typed through the bus, so that each preset tells its role.
    codes = ["102030", "405060", "708090", "A0B0C0", "D0E0F0", "123456", "654321"]
    for field, code in zip(fields, codes):
        field.queryEditableText().setTextContents(code)
    wait_for(lambda: text_of(fields[TRACK]) == codes[TRACK], "the last code")
    shot = program.shot("typed")
    for name, role, (x, y) in PARTS:
        expect_eq(pixel(shot, x, y), codes[role], "colour of %r after typing" % name)

    # Press on each part opens the colour dialog preset with the part's colour.
    for part, (name, role, _) in zip(parts, PARTS):
        press(part)
        dialog = window(app, pyatspi.ROLE_DIALOG, "Select Color")
        expect_eq(text_of(colour_dialog_field(dialog, "HTML")), "#" + codes[role].lower(),
                  "colour the dialog opened with for %r" % name)
        press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Cancel"))
        gone(app, pyatspi.ROLE_DIALOG, "Select Color")

    # One colour chosen through the bus and confirmed: the field and the picture follow.
    press(parts[7])  # the thumb's outer highlight band
    dialog = window(app, pyatspi.ROLE_DIALOG, "Select Color")
    for channel, value in (("Red:", 0x12), ("Green:", 0xAB), ("Blue:", 0xEF)):
        colour_dialog_field(dialog, channel).queryValue().currentValue = value
    expect_eq(text_of(colour_dialog_field(dialog, "HTML")), "#12abef", "colour chosen")
    press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    gone(app, pyatspi.ROLE_DIALOG, "Select Color")
    codes[LIGHT3D] = "12ABEF"
    wait_for(lambda: text_of(fields[LIGHT3D]) == codes[LIGHT3D], "the field of the choice")
    shot = program.shot("picked")
    for name, role, (x, y) in PARTS:
        expect_eq(pixel(shot, x, y), codes[role], "colour of %r after the choice" % name)

    # Generate, then the 13 lines read back through the Text interface.
    press(buttons["生成CSS代码"])
    css = ['<STYLE type="text/css">', "<!--", "BODY {"] + [
        "scrollbar-%s-color:#%s;" % (prop, codes[role]) for prop, role in (
            ("face", FACE), ("highlight", HLIGHT), ("3dlight", LIGHT3D),
            ("darkshadow", DSHADOW), ("shadow", SHADOW), ("arrow", ARROW), ("track", TRACK))
    ] + ["}", "-->", "</STYLE>"]
    wait_for(lambda: text_of(output), "the generated text")
    expect_eq(text_of(output).rstrip("\n").split("\n"), css, "lines of the output area")

    # Copy puts them on the clipboard.
    press(buttons["复制代码"])
    clipboard = lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"],
                                       capture_output=True).stdout.decode()
    wait_for(clipboard, "the clipboard")
    expect_eq(clipboard(), "".join(line + "\r\n" for line in css), "clipboard")

    # Save, with the file name typed into the save dialog through the bus.
    target = os.path.join(TMP, "saved.css")
    focused.clear()
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
    press(buttons["存为CSS文件"])
    dialog = window(app, pyatspi.ROLE_DIALOG)
    name_field = find(dialog, pyatspi.ROLE_TEXT, "File name")  # its label "File name:", in words
    if name_field is None:
        fail("the save dialog has no field named 'File name'")
    name_field.queryEditableText().setTextContents(target)
    press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Save"))
    wait_for(lambda: os.path.exists(target) and os.path.getsize(target) > 0, "the saved file")
    with open(target, "rb") as saved:
        expect_eq(saved.read().decode().splitlines(), css[2:11], "saved file")
    # The field that had the focus gets it back once the dialog has gone.
    gone(app, pyatspi.ROLE_DIALOG)
    wait_for(lambda: focused[-1:] == [FIELDS[0][0]], "the focus back in the window after Save")
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")

    # A field left incomplete: the error box is an alert that says why, and the focus
    # returns to that field, named by its label.
    fields[SHADOW].queryEditableText().setTextContents("D0E")
    focused.clear()
    pyatspi.Registry.registerEventListener(listener, "object:state-changed:focused")
    press(buttons["生成CSS代码"])
    alert = window(app, pyatspi.ROLE_ALERT, "错误")
    press(find(alert, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    gone(app, pyatspi.ROLE_ALERT, "错误")
    field = FIELDS[SHADOW][0]
    wait_for(lambda: focused[-1:] == [field], "the focus back in the incomplete field")
    expect_eq(focused, [field, "OK", field], "focus around the error box")
    pyatspi.Registry.deregisterEventListener(listener, "object:state-changed:focused")

    # Exit ends the program.
    press(buttons["退出程序"])
    program.expect_exit(0)
    print("tree: every field, part and button reached, pressed and read through AT-SPI")


def run_pixels():
    """Accessibility must change nothing on screen: the same steps with it off and on."""
    steps = ["start-up", "after Generate", "hovering the darkshadow band"]

    def take(program, reference=None):
        shots = []
        for step in steps:
            if step == "start-up":
                wait_for(lambda: pixel(program.shot("start"), 30, 30) == "C0C0C0",
                         "the picture drawn")
            elif step == "after Generate":
                empty = region(program.shot("memo"), 112, 181, 305, 148)
                program.click(366, 20)
                wait_for(lambda: region(program.shot("memo"), 112, 181, 305, 148) != empty,
                         "the generated text on screen")
            elif step == "hovering the darkshadow band":
                program.move(100, 50)
                wait_for(lambda: pixel(program.shot("hover"), 175, 138) == "EEEEEE",
                         "the label of the band lit")
            # The caret blinks in a focused field: a shot matches when some shot taken over
            # two blink periods matches.
            want = reference[len(shots)] if reference else None
            end = time.monotonic() + 2.5
            while True:
                shot = program.shot("step")
                if want is None or shot == want or time.monotonic() > end:
                    break
                time.sleep(0.05)
            shots.append(shot)
        return shots

    program = Program(accessible=False)
    off = take(program)
    program.stop()

    program = Program(accessible=True)
    app = application()
    # A screen reader listening and the whole tree walked, as one would.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:", "focus:", "window:")
    sum(1 for _ in descendants(app))
    on = take(program, off)
    program.stop()

    for step, a, b in zip(steps, off, on):
        if a[:2] != b[:2]:
            fail("%s: window %dx%d with accessibility off, %dx%d on" % (step, *a[:2], *b[:2]))
        width, _, data = a
        differ = [i // 3 for i in range(0, len(data), 3) if data[i:i + 3] != b[2][i:i + 3]]
        if differ:
            xs = [i % width for i in differ]
            ys = [i // width for i in differ]
            fail("%s: %d pixels differ, within %d,%d-%d,%d" %
                 (step, len(differ), min(xs), min(ys), max(xs), max(ys)))
    print("pixels: %s identical with accessibility off and on" % ", ".join(steps))


if __name__ == "__main__":
    {"tree": run_tree, "pixels": run_pixels}[sys.argv[1]]()
