#!/usr/bin/python3
"""What a blind user hears: the real program driven with keys and Orca's own commands,
judged by the words Orca speaks.

Run by run.sh inside an X server with openbox and a D-Bus session of their own, with the
accessibility bus, a sound server, speech-dispatcher and Orca running in Chinese. Orca
writes each utterance to ORCA_SPEECH as it speaks it. Every step waits for what Orca
says, with a bound, and fails naming what it waited for and what was said instead.

Where Orca words something differently between its versions (43 on Debian 12, 48 on
Debian 13), the words expected are those of the version Orca reports (orca_platform).
"""

import atexit
import os
import re
import subprocess
import sys
import time

from orca import orca_platform

ONDRAVIK = os.environ["ONDRAVIK"]
TMP = os.environ["ORCA_TMP"]
SPEECH = os.environ["ORCA_SPEECH"]
E2E_X11 = os.environ["E2E_X11"]
ORCA_MAJOR = int(orca_platform.version.split(".")[0])


def orca_says(orca43, orca48):
    """What Orca says where its words changed: Orca 43's, or Orca 48's and later."""
    return orca48 if ORCA_MAJOR >= 48 else orca43


# The fields in Tab order: the name Orca gives each, and its start-up code selected as
# Orca speaks it as the focus arrives (capital letters in a voice of their own, so in an
# utterance of their own; Orca 43 says a run of one digit as its count and the digit,
# Orca 48 says the code as it is).
FIELDS = [
    ("表面颜色", ["C0C0C0 已选中."]),
    ("箭头颜色", orca_says([" 6 0 字母 已选中."], ["000000 已选中."])),
    ("高亮颜色", orca_says([" 6 F 字母", "已选中."], ["FFFFFF", "已选中."])),
    ("高亮颜色2", ["C0C0C0 已选中."]),
    ("阴影颜色", ["808080 已选中."]),
    ("阴影颜色2", orca_says([" 6 0 字母 已选中."], ["000000 已选中."])),
    ("滑道颜色", ["E0E0E0 已选中."]),
]
FACE, ARROW, HLIGHT, LIGHT3D, SHADOW, DSHADOW, TRACK = range(7)
# Seven different codes typed in, so that each colour tells its part.
CODES = ["3A5F8C", "9B2D4E", "F1E2D3", "6C7A1B", "2E4D6F", "5A3C1E", "D4C5B6"]
# The picture's parts by their spoken names, and the field of their colour.
PARTS = [
    ("滑道", TRACK),
    ("箭头按钮的外阴影边", DSHADOW),
    ("箭头按钮的外高亮边", LIGHT3D),
    ("箭头按钮的阴影边", SHADOW),
    ("箭头按钮的高亮边", HLIGHT),
    ("箭头按钮的表面", FACE),
    ("箭头按钮上的箭头", ARROW),
    ("滑块的外阴影边", DSHADOW),
    ("滑块的外高亮边", LIGHT3D),
    ("滑块的阴影边", SHADOW),
    ("滑块的高亮边", HLIGHT),
    ("滑块的表面", FACE),
]
BUTTONS = ["生成CSS代码", "复制代码", "存为CSS文件", "关于本程序", "提示信息", "退出程序"]
OUTPUT = "生成的CSS代码"
# What Orca says as the colour dialog comes up: a notice naming the part's colour (Orca 48
# says the role and the text apart).
def dialog_notice(colour):
    return orca_says(["通知 选择" + colour], ["通知", "选择" + colour])


# What Orca says after Generate: the program's notice of what it did.
GENERATED = orca_says(["通知 CSS代码已生成，共13行."], ["通知", "CSS代码已生成，共13行."])


MODERN_ITEM = "复制为现代浏览器CSS."
READ_ITEM = "从CSS读取颜色."


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    try:
        with open(SPEECH, encoding="utf-8") as log:
            print("The last of what Orca said:\n" + "".join(log.readlines()[-40:]),
                  file=sys.stderr)
    except OSError:
        pass
    sys.exit(1)


class Lost(Exception):
    """Orca's flat review did not lead where the test was going."""


class Speech:
    """The utterances Orca has spoken, read from its speech log. Key echoes (the names
    of keys Orca says as they are pressed) are left out."""

    LINE = re.compile(r"^SPEECH OUTPUT: '(.*)'( voice=\S+)?( \{.*\})?$", re.S)

    def __init__(self):
        self.seen = 0  # utterances already judged

    def all(self):
        with open(SPEECH, encoding="utf-8") as log:
            entries = []
            for line in log.read().split("\n"):
                if line.startswith("SPEECH OUTPUT: "):
                    entries.append(line)
                elif entries and line:
                    entries[-1] += "\n" + line  # an utterance of several lines
        said = []
        for entry in entries:
            match = self.LINE.match(entry)
            if match and not match.group(3):
                said.append(match.group(1))
        return said

    def new(self):
        return self.all()[self.seen:]

    def skip(self):
        """Everything said so far is past."""
        self.seen = len(self.all())

    def hear(self, *expected, timeout=20, lost_on=()):
        """Waits until Orca has said the utterances one after another (each with or
        without the full stop Orca puts after some); what it said before them and they
        themselves are then past. An utterance of lost_on said first tells the caller it
        is lost."""
        want = [e.rstrip(".") for e in expected]
        end = time.monotonic() + timeout
        while True:
            said = self.new()
            for i, s in enumerate(said):
                if s in lost_on:
                    self.seen += i + 1
                    raise Lost("Orca said %r" % s)
            for i in range(len(said) - len(expected) + 1):
                if [s.rstrip(".") for s in said[i:i + len(expected)]] == want:
                    self.seen += i + len(expected)
                    return
            if time.monotonic() > end:
                fail("Orca did not say %r; it said %r" % (list(expected), said))
            time.sleep(0.02)

    def next(self, timeout=20, what="anything", lost=False):
        """Waits for the next utterance and returns it. When nothing comes, the test
        fails, or with lost=True the caller is told it is lost."""
        end = time.monotonic() + timeout
        while True:
            said = self.new()
            if said:
                self.seen += 1
                return said[0]
            if time.monotonic() > end:
                if lost:
                    raise Lost("Orca said nothing after %s" % what)
                fail("Orca said nothing after %s" % what)
            time.sleep(0.02)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30"] + list(names), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def pointer():
    out = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True,
                         check=True).stdout
    return out.split()[:2]


def wait_until(condition, what, timeout=10):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.02)


def start_program():
    env = dict(os.environ)
    env["HOME"] = os.path.join(TMP, "program-home")
    os.makedirs(env["HOME"], exist_ok=True)
    log = open(os.path.join(TMP, "program.log"), "ab")
    process = subprocess.Popen([ONDRAVIK], env=env, stdout=log, stderr=log)
    atexit.register(lambda: process.poll() is None and process.kill())
    out = subprocess.run(["timeout", "30", "xdotool", "search", "--sync", "--onlyvisible",
                          "--name", "^Ondravik$"], capture_output=True, text=True).stdout
    if not out.split():
        fail("no window appeared")
    # Keys go to the window that holds the X input focus, which this waits for: the active
    # window a window manager names is a property of its own, set apart from the focus.
    active = lambda: subprocess.run([E2E_X11, "focus"], capture_output=True,
                                    text=True).stdout.strip() == "Ondravik"
    wait_until(active, "the program's window to hold the keyboard focus", timeout=20)
    return process


# What Orca says of a key that reached the program as well as Orca (Qt hands a key on when
# the accessibility registry has not answered within 100 ms): a field's caret moved onto
# a character, or its selection gone.
LEAKED = {"文本已取消选中。", "已选中"}

# What Orca's left click says when its review has no current location.
NO_LOCATION = {"未找到当前位置。"}


def review_item(speech, what):
    """The next item Orca says in flat review, past what keys that also reached the
    program made it say."""
    while True:
        said = speech.next(timeout=10, what=what, lost=True)
        if len(said) > 1 and said not in LEAKED:
            return said


def review_click(speech, name, from_end=False, tries=3):
    """Finds an object in Orca's flat review by its spoken name, item by item from the
    top of the window (or back from its end), and clicks it with Orca's left-click
    command. A key that reaches the program as well as Orca can move Orca's review
    elsewhere: then the search starts again, a few times at most."""
    for attempt in range(tries):
        try:
            return review_search_and_click(speech, name, from_end)
        except Lost as lost:
            print("flat review, try %d for %r: %s" % (attempt + 1, name, lost), file=sys.stderr)
    fail("%r not reached in flat review in %d tries" % (name, tries))


def review_search_and_click(speech, name, from_end, steps=60):
    start, step = ("Insert+KP_Page_Up", "KP_Left") if from_end else ("Insert+KP_Home", "KP_Right")
    speech.skip()
    keys(start)
    current = review_item(speech, "%s (where the review starts)" % start)
    for _ in range(steps):
        if current == name and ORCA_MAJOR >= 48:
            # Orca 48 clicks an item that has a click action through that action.
            keys("KP_Divide")
            return
        if current == name:
            # Orca's click moves the pointer and clicks, then reads the pointer back; when
            # the read comes before the move (a busy machine) it takes the click for
            # failed and clicks again, into the dialog the first click opened. Orca's own
            # command puts the pointer on the item first, so the click finds it there.
            before = pointer()
            keys("Insert+KP_Divide")
            end = time.monotonic() + 10
            while pointer() == before:
                if time.monotonic() > end:
                    raise Lost("the pointer was not routed to %r" % name)
                time.sleep(0.02)
            keys("KP_Divide")
            return
        keys(step)
        current = review_item(speech, "%s (the next item) looking for %r" % (step, name))
    raise Lost("%r not among %d items of the flat review" % (name, steps))


def main():
    speech = Speech()
    # Orca greets the user once it is up.
    speech.next(timeout=60, what="Orca's start")
    program = start_program()

    # The fields, as the focus arrives in each by Tab: named alone, the code whole.
    # Orca speaks of the program once it knows it (it may not hear the window's first
    # activation, which can come before the program is on the accessibility bus).
    speech.next(timeout=30, what="the program's start")
    keys("shift+Tab")
    speech.hear(OUTPUT + " 文本.")
    for i, (name, code) in enumerate(FIELDS):
        keys("Tab")
        speech.hear(name + " 文本.", *code)
        # A code of its own, typed over the selected one.
        type_text(CODES[i])

    # The buttons by their captions without blanks, each with its role.
    for button in BUTTONS:
        keys("Tab")
        speech.hear(button + " 按钮.")

    # Alt+Down in a field opens the colour dialog for its part, preset with its colour;
    # Escape goes back to the field with its code unchanged.
    keys("Tab", "Tab", "Tab", "Tab", "Tab", "Tab")  # the output area, the first five fields
    speech.hear("阴影颜色 文本.", CODES[SHADOW] + " 已选中.")
    keys("alt+Down")
    speech.hear(*dialog_notice("阴影颜色"))
    keys("alt+h")
    speech.hear("HTML(H)： 文本.", "#%s 已选中." % CODES[SHADOW].lower())
    keys("Escape")
    speech.hear("阴影颜色 文本.", CODES[SHADOW] + " 已选中.")  # as the user left it
    # OK applies the colour chosen, as a pick on the part does.
    keys("alt+Down")
    speech.hear(*dialog_notice("阴影颜色"))
    keys("alt+h")
    speech.hear("HTML(H)： 文本.")
    CODES[SHADOW] = "A1B2C3"
    type_text("#a1b2c3")
    keys("Return")
    speech.hear("阴影颜色 文本.", CODES[SHADOW] + ".")

    # Each part of the picture, found in flat review by its name and clicked with Orca's
    # left click, opens the colour dialog for its own part with its own colour. The
    # focus waits at the end of the last field, where a review key that also reaches the
    # program (Right, Home, "/") changes nothing.
    keys("Tab", "Tab")
    speech.hear("滑道颜色 文本.", CODES[TRACK] + " 已选中.")
    keys("End")
    for name, role in PARTS:
        # The thumb's parts are nearer the end of the review. Orca's click finds no
        # location when a key that also reached the program threw its review off after
        # the search: nothing was clicked, and the search starts again.
        for attempt in range(3):
            review_click(speech, name, from_end=name.startswith("滑块"))
            try:
                speech.hear(*dialog_notice(FIELDS[role][0]), lost_on=NO_LOCATION)
                break
            except Lost as lost:
                print("click, try %d for %r: %s" % (attempt + 1, name, lost), file=sys.stderr)
        else:
            fail("Orca's click on %r found no location in 3 tries" % name)
        keys("alt+h")
        speech.hear("HTML(H)： 文本.", "#%s 已选中." % CODES[role].lower())
        keys("Escape")
        speech.hear("滑道颜色 文本.")
        keys("End")

    # Generate says what it did; then the 13 lines are read one by one.
    keys("Tab")
    speech.hear("生成CSS代码 按钮.")
    keys("space")
    speech.hear(*GENERATED)
    css = ['<STYLE type="text/css">', "<!--", "BODY {"] + [
        "scrollbar-%s-color:#%s;" % (prop, CODES[role]) for prop, role in (
            ("face", FACE), ("highlight", HLIGHT), ("3dlight", LIGHT3D),
            ("darkshadow", DSHADOW), ("shadow", SHADOW), ("arrow", ARROW), ("track", TRACK))
    ] + ["}", "-->", "</STYLE>"]
    for _ in range(8):
        keys("shift+Tab")  # back over the fields to the output area
    speech.hear(OUTPUT + " 文本.")
    # Orca drops a caret move that a newer one follows: one key at a time.
    speech.skip()
    keys("ctrl+Home")
    speech.next(what="Ctrl+Home in the output area")
    keys("Down")
    speech.hear(css[1])
    keys("Up")
    speech.hear(css[0])
    for line in css[1:]:
        keys("Down")
        speech.hear(line)

    # The output area's own menu items are said at every opening of the context menu.
    for _ in range(3):
        keys("Menu")
        keys("Up")
        speech.hear(READ_ITEM)
        keys("Up")
        speech.hear(MODERN_ITEM)
        keys("Escape")
        speech.hear(OUTPUT + " 文本.")

    # Reading the colours back from Generate's block: all seven, so no box, and the
    # notification is said as Generate's is.
    keys("Menu")
    keys("Up")
    speech.hear(READ_ITEM)
    keys("Return")
    speech.hear("通知 已从CSS读取颜色，共7种.")

    # Enter in a field generates; "where am I" reads the field again, its code whole.
    keys("Tab")
    speech.hear("表面颜色 文本.", CODES[FACE] + " 已选中.")
    keys("Return")
    speech.hear(*GENERATED)
    keys("KP_Enter")
    speech.hear("表面颜色 文本.", CODES[FACE] + " 已选中.")

    # An incomplete code: the error box is an alert with its title and message, and
    # after OK Orca names the field that got the focus.
    # The program gives the box its message as its description too: Orca 48 reads no label
    # of fewer than three blank-separated words, and Orca 43 says a description after the
    # message it read from the label.
    message = "还有颜色代码未正确输入，\n请填写或选择正确的颜色值。"
    keys("Tab", "BackSpace", "Return")
    speech.hear("警告 错误.", *orca_says([message, message], [message]), "确定 按钮.")
    keys("Return")
    speech.hear("箭头颜色 文本.")

    # Exit, the last button, ends the program.
    for _ in range(11):
        keys("Tab")
    speech.hear("退出程序 按钮.")
    keys("space")
    try:
        status = program.wait(20)
    except subprocess.TimeoutExpired:
        fail("the program did not end after Exit")
    if status != 0:
        fail("the program ended with status %d" % status)
    print("orca: fields, buttons, Alt+Down, the picture's parts, Generate, the output's "
          "lines, the menu item and the error box as Orca says them")


if __name__ == "__main__":
    main()
