/* A clipboard owner that stopped answering, for the end-to-end tests under X11:
 *
 *   x11_silent_owner FILE SELECTION...
 *
 * takes ownership of each selection named (CLIPBOARD, PRIMARY) and never answers a request
 * for its content, as a program that froze while holding the selection. It writes each
 * request it gets into FILE as a line "SELECTION TARGET", flushed at once, and prints
 * "ready" once it owns every selection. It ends when it loses the last of them or is
 * killed.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    Display* display = argc >= 3 ? XOpenDisplay(NULL) : NULL;
    if (!display) {
        fprintf(stderr, "usage: x11_silent_owner FILE SELECTION... (with DISPLAY set)\n");
        return 2;
    }
    FILE* log = fopen(argv[1], "w");
    if (!log)
        return 1;
    Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    /* Ownership needs a real server time: take it from a property change on our window. */
    XSelectInput(display, w, PropertyChangeMask);
    XChangeProperty(display, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    (const unsigned char*)"silent owner", 12);
    XEvent e;
    do
        XNextEvent(display, &e);
    while (e.type != PropertyNotify);
    const Time time = e.xproperty.time;
    int owned = 0;
    for (int i = 2; i < argc; ++i) {
        const Atom selection = XInternAtom(display, argv[i], False);
        XSetSelectionOwner(display, selection, w, time);
        if (XGetSelectionOwner(display, selection) != w) {
            fprintf(stderr, "x11_silent_owner: cannot own %s\n", argv[i]);
            return 1;
        }
        ++owned;
    }
    printf("ready\n");
    fflush(stdout);
    while (owned > 0) {
        XNextEvent(display, &e);
        if (e.type == SelectionRequest) {
            char* selection = XGetAtomName(display, e.xselectionrequest.selection);
            char* target = XGetAtomName(display, e.xselectionrequest.target);
            fprintf(log, "%s %s\n", selection ? selection : "?", target ? target : "?");
            fflush(log);
            XFree(selection);
            XFree(target);
        } else if (e.type == SelectionClear) {
            --owned;
        }
    }
    return 0;
}
