/* Reads and asks of an X display what a desktop shows and does, for the end-to-end tests:
 *
 *   e2e-x11 find TITLE     ids of the shown windows whose _NET_WM_NAME is exactly TITLE
 *   e2e-x11 title ID       the window's _NET_WM_NAME (UTF-8), as a desktop shows it
 *   e2e-x11 close ID       the close box: _NET_CLOSE_WINDOW to the window manager if one
 *                          runs, returning once it has passed the request on (as wmsync),
 *                          so that input sent next reaches the window after the close;
 *                          else WM_DELETE_WINDOW straight to the window
 *   e2e-x11 geometry ID    shell assignments: the client's position on the root window,
 *                          its size, the frame extents, the screen and the work area
 *   e2e-x11 state ID       the window's _NET_WM_STATE and _NET_WM_ALLOWED_ACTIONS atoms
 *   e2e-x11 icon ID        the sizes of the images in the window's _NET_WM_ICON, WxH each
 *   e2e-x11 class ID       the window's WM_CLASS: instance and class name
 *   e2e-x11 active         the active window (_NET_ACTIVE_WINDOW, else the input focus)
 *   e2e-x11 focused        the client window that holds the keyboard focus (the X input
 *                          focus, taken up or down to the window carrying WM_STATE or a
 *                          title); nothing when the focus is on no client
 *   e2e-x11 stacking       client windows from bottom to top
 *   e2e-x11 buttons ID     the title-bar buttons the window manager shows for the window:
 *                          the small shown windows of its frame above the client, each as
 *                          "X Y" of its middle on the root, from left to right
 *   e2e-x11 wm             succeeds once a window manager has announced itself
 *   e2e-x11 framed         succeeds once the window manager has framed a window the tool
 *                          maps for the purpose; fails after 20 s without a frame
 *   e2e-x11 maximize ID    asks the window manager to maximise the window both ways
 *   e2e-x11 fullscreen ID  asks the window manager to make the window fullscreen
 *   e2e-x11 iconify ID     asks the window manager to minimise the window, as a task bar
 *                          does (WM_CHANGE_STATE to IconicState)
 *   e2e-x11 above ID       asks the window manager to keep the window above the others
 *   e2e-x11 wmsync         returns once the window manager has handled every event and
 *                          request the server had before: it asks the frame extents of a
 *                          window of its own (_NET_REQUEST_FRAME_EXTENTS), which the
 *                          window manager answers in turn; fails after 20 s without answer
 *   e2e-x11 unabove ID     asks the window manager to stop keeping it above
 *   e2e-x11 focus          the title of the client window that has the keyboard focus:
 *                          the input focus, or the window under the pointer when the focus
 *                          is on the root (where it reverts when a focused window goes);
 *                          empty when no titled window has it
 *   e2e-x11 bells FILE     counts the bells rung on the display into FILE until killed:
 *                          "BELLS MARKS", the bells and, apart, the marker bells
 *   e2e-x11 mark           rings a marker bell: once the counter has counted it, every
 *                          bell requested before it has been counted too
 *   e2e-x11 quiet-mark     the same mark without a bell (a property of the root changed),
 *                          where a desktop would sound the marker bell too
 *
 * Window ids are printed as 0x... hexadecimal and read in any base strtoul accepts.
 */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

static Display* display;

static Atom atom(const char* name) {
    return XInternAtom(display, name, False);
}

/* A property's items; NULL when the window lacks it. The caller frees with XFree. */
static unsigned char* property(Window w, const char* name, Atom type, unsigned long* count) {
    Atom actual;
    int format;
    unsigned long after;
    unsigned char* data = NULL;
    *count = 0;
    if (XGetWindowProperty(display, w, atom(name), 0, 1L << 20, False, type, &actual, &format,
                           count, &after, &data) != Success ||
        actual == None) {
        if (data)
            XFree(data);
        *count = 0;
        return NULL;
    }
    return data;
}

static Window window_arg(const char* text) {
    return (Window)strtoul(text, NULL, 0);
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static int viewable(Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

/* Visits w and every window below it, each before its children and children from the
 * bottom of the stack up, until a visit returns nonzero; returns that, or 0. */
static int walk(Window w, int (*visit)(Window, void*), void* data) {
    int stop = visit(w, data);
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (!stop && XQueryTree(display, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !stop; ++i)
            stop = walk(children[i], visit, data);
        if (children)
            XFree(children);
    }
    return stop;
}

struct search {
    const char* title;
    int found;
};

/* Prints the window's id when it is shown and titled exactly as searched; goes on. */
static int print_if_titled(Window w, void* data) {
    struct search* search = data;
    unsigned long n;
    unsigned char* name = property(w, "_NET_WM_NAME", atom("UTF8_STRING"), &n);
    if (name) {
        if (n == strlen(search->title) && memcmp(name, search->title, n) == 0 && viewable(w)) {
            printf("0x%lx\n", (unsigned long)w);
            search->found = 1;
        }
        XFree(name);
    }
    return 0;
}

static int is_client(Window w) {
    unsigned long n;
    unsigned char* state = property(w, "WM_STATE", AnyPropertyType, &n);
    if (!state)
        state = property(w, "_NET_WM_NAME", AnyPropertyType, &n);
    if (state)
        XFree(state);
    return state != NULL;
}

/* The client at or below w: a focus set on a window manager's frame means its client. */
static Window client_below(Window w) {
    if (is_client(w))
        return w;
    Window root, parent, *children = NULL, found = None;
    unsigned int count = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &count)) {
        for (unsigned int i = count; i-- > 0 && found == None;)
            found = client_below(children[i]);
        if (children)
            XFree(children);
    }
    return found;
}

/* The client window that holds the keyboard focus, or None. */
static Window focused_client(void) {
    Window w, root = DefaultRootWindow(display);
    int revert;
    XGetInputFocus(display, &w, &revert);
    if (w == None || w == PointerRoot || w == root)
        return None;
    for (Window up = w; up != None && up != root;) {
        if (is_client(up))
            return up;
        Window r, parent, *children = NULL;
        unsigned int count = 0;
        if (!XQueryTree(display, up, &r, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        up = parent;
    }
    return client_below(w);
}

/* The top-level window that holds w, the child of the root it lies in: for a client, the
 * window manager's frame. */
static Window top_level(Window w) {
    Window root = DefaultRootWindow(display);
    for (;;) {
        Window r, parent, *children = NULL;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &r, &parent, &children, &count))
            return None;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return w;
        w = parent;
    }
}

static int by_x(const void* a, const void* b) {
    const int* p = a;
    const int* q = b;
    return p[0] - q[0];
}

/* Shown windows below w, outside the client, that lie above the client's top: the title
 * bar's buttons. Title bars and labels are wider than any button and are left out. */
static void title_buttons(Window w, Window client, int client_top, int (*found)[2], int* n) {
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    if (!XQueryTree(display, w, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        Window c = children[i], child;
        XWindowAttributes a;
        int x, y;
        if (c == client || !XGetWindowAttributes(display, c, &a) || a.map_state != IsViewable)
            continue;
        XTranslateCoordinates(display, c, root, 0, 0, &x, &y, &child);
        if (y + a.height <= client_top && a.width <= 2 * a.height && a.height <= 48 &&
            a.width >= 8 && *n < 32) {
            found[*n][0] = x + a.width / 2;
            found[*n][1] = y + a.height / 2;
            ++*n;
        }
        title_buttons(c, client, client_top, found, n);
    }
    if (children)
        XFree(children);
}

static Window wm_check(void) {
    Window root = DefaultRootWindow(display), result = None;
    unsigned long n;
    Window* check = (Window*)property(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &n);
    if (check && n == 1) {
        unsigned long m;
        Window* self = (Window*)property(check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &m);
        if (self && m == 1 && self[0] == check[0])
            result = check[0];
        if (self)
            XFree(self);
    }
    if (check)
        XFree(check);
    return result;
}

static void send_to_root(Window w, const char* type, long l0, long l1, long l2, long l3) {
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom(type);
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

/* Waits a tenth of a second at most for the server to send something; 1 when nothing came. */
static int quiet_tenth(void) {
    const int fd = ConnectionNumber(display);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    struct timeval tenth = {0, 100000};
    return select(fd + 1, &readable, NULL, NULL, &tenth) == 0;
}

/* Asks the window manager the frame extents of a new unmapped window and waits for the
 * answer (a property set on that window), at most 20 s. */
static int wm_sync(void) {
    Window root = DefaultRootWindow(display);
    XSetWindowAttributes attributes;
    attributes.event_mask = PropertyChangeMask;
    Window w = XCreateWindow(display, root, 0, 0, 10, 10, 0, CopyFromParent, InputOnly,
                             CopyFromParent, CWEventMask, &attributes);
    send_to_root(w, "_NET_REQUEST_FRAME_EXTENTS", 0, 0, 0, 0);
    XFlush(display);
    const Atom extents = atom("_NET_FRAME_EXTENTS");
    for (int waited = 0; waited < 200;) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == PropertyNotify && e.xproperty.window == w &&
                e.xproperty.atom == extents) {
                XDestroyWindow(display, w);
                return 0;
            }
        }
        waited += quiet_tenth();
    }
    fprintf(stderr, "e2e-x11: the window manager did not answer within 20 s\n");
    return 1;
}

/* Maps a small window of its own and waits until the window manager has put it into a
   frame, then destroys it: the manager handles new windows from then on. openbox announces
   itself before it does, and a window mapped in between is never framed: a probe without
   a frame after a second is replaced by a new one, for 20 s at most. */
static int wm_frames(void) {
    Window root = DefaultRootWindow(display);
    for (int probe = 0; probe < 20; ++probe) {
        XSetWindowAttributes attributes;
        attributes.event_mask = StructureNotifyMask;
        Window w = XCreateWindow(display, root, 0, 0, 10, 10, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWEventMask, &attributes);
        XStoreName(display, w, "e2e-x11 frame probe");
        XMapWindow(display, w);
        XFlush(display);
        int framed = 0;
        for (int waited = 0; waited < 10 && !framed;) {
            while (XPending(display) && !framed) {
                XEvent e;
                XNextEvent(display, &e);
                framed = e.type == ReparentNotify && e.xreparent.window == w &&
                         e.xreparent.parent != root;
            }
            if (framed)
                break;
            waited += quiet_tenth();
        }
        XDestroyWindow(display, w);
        XSync(display, False);
        if (framed)
            return 0;
    }
    fprintf(stderr, "e2e-x11: no frame came round a new window within 20 s\n");
    return 1;
}

static void print_atoms(Window w, const char* name) {
    unsigned long n;
    Atom* atoms = (Atom*)property(w, name, XA_ATOM, &n);
    printf("%s=\"", name);
    for (unsigned long i = 0; i < n; ++i) {
        char* text = XGetAtomName(display, atoms[i]);
        printf("%s%s", i ? " " : "", text ? text : "?");
        if (text)
            XFree(text);
    }
    printf("\"\n");
    if (atoms)
        XFree(atoms);
}

static int bells(const char* file) {
    int opcode, event_base, error_base, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor))
        return 1;
    XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XSync(display, False);
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.new", file);
    const Atom marker = atom("E2E_MARKER_BELL");
    for (long count = 0, marks = 0;;) {
        FILE* out = fopen(temporary, "w");
        if (!out)
            return 1;
        fprintf(out, "%ld %ld\n", count, marks);
        fclose(out);
        rename(temporary, file);
        XEvent e;
        for (;;) {
            XNextEvent(display, &e);
            if (e.type == PropertyNotify && e.xproperty.atom == marker)
                break;
            if (e.type == event_base && ((XkbAnyEvent*)&e)->xkb_type == XkbBellNotify)
                break;
        }
        if (e.type == PropertyNotify || ((XkbBellNotifyEvent*)&e)->name == marker)
            ++marks;
        else
            ++count;
    }
}

/* Prints the window's title, if it has one, and stops there. */
static int print_title(Window w, void* data) {
    (void)data;
    unsigned long n;
    unsigned char* name = property(w, "_NET_WM_NAME", atom("UTF8_STRING"), &n);
    if (!name)
        return 0;
    fwrite(name, 1, n, stdout);
    putchar('\n');
    XFree(name);
    return 1;
}

static void print_focus(void) {
    Window root = DefaultRootWindow(display), w;
    int revert;
    XGetInputFocus(display, &w, &revert);
    if (w == PointerRoot || w == root) {
        Window r, child = None;
        int rx, ry, wx, wy;
        unsigned int mask;
        XQueryPointer(display, root, &r, &child, &rx, &ry, &wx, &wy, &mask);
        w = child;
    }
    /* The first titled window at or under the top level: the client inside a frame. */
    if (w != None && viewable(top_level(w)))
        walk(top_level(w), print_title, NULL);
}

int main(int argc, char** argv) {
    if (argc < 2 || !(display = XOpenDisplay(NULL))) {
        fprintf(stderr, "usage: e2e-x11 COMMAND [ARGUMENT] with DISPLAY set\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    Window root = DefaultRootWindow(display);
    const char* command = argv[1];
    int status = 0;

    if (!strcmp(command, "find") && argc == 3) {
        struct search search = {argv[2], 0};
        walk(root, print_if_titled, &search);
        status = !search.found;
    } else if (!strcmp(command, "title") && argc == 3) {
        status = !print_title(window_arg(argv[2]), NULL);
    } else if (!strcmp(command, "close") && argc == 3) {
        Window w = window_arg(argv[2]);
        if (wm_check() != None) {
            /* Source 2: the request comes from the user, through a pager or a task bar. */
            send_to_root(w, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0);
            status = wm_sync();
        } else {
            XEvent e;
            memset(&e, 0, sizeof e);
            e.xclient.type = ClientMessage;
            e.xclient.window = w;
            e.xclient.message_type = atom("WM_PROTOCOLS");
            e.xclient.format = 32;
            e.xclient.data.l[0] = atom("WM_DELETE_WINDOW");
            e.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, w, False, NoEventMask, &e);
        }
    } else if (!strcmp(command, "geometry") && argc == 3) {
        Window w = window_arg(argv[2]), child;
        XWindowAttributes a;
        int x, y;
        if (!XGetWindowAttributes(display, w, &a) ||
            !XTranslateCoordinates(display, w, root, 0, 0, &x, &y, &child)) {
            status = 1;
        } else {
            unsigned long n;
            long* extents = (long*)property(w, "_NET_FRAME_EXTENTS", XA_CARDINAL, &n);
            long* area = (long*)property(root, "_NET_WORKAREA", XA_CARDINAL, &n);
            XWindowAttributes r;
            XGetWindowAttributes(display, root, &r);
            printf("X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d\n", x, y, a.width, a.height);
            printf("FRAME_LEFT=%ld\nFRAME_RIGHT=%ld\nFRAME_TOP=%ld\nFRAME_BOTTOM=%ld\n",
                   extents ? extents[0] : 0, extents ? extents[1] : 0, extents ? extents[2] : 0,
                   extents ? extents[3] : 0);
            printf("SCREEN_WIDTH=%d\nSCREEN_HEIGHT=%d\n", r.width, r.height);
            if (area && n >= 4)
                printf("WORK_X=%ld\nWORK_Y=%ld\nWORK_WIDTH=%ld\nWORK_HEIGHT=%ld\n", area[0],
                       area[1], area[2], area[3]);
            else
                printf("WORK_X=0\nWORK_Y=0\nWORK_WIDTH=%d\nWORK_HEIGHT=%d\n", r.width, r.height);
            if (extents)
                XFree(extents);
            if (area)
                XFree(area);
        }
    } else if (!strcmp(command, "state") && argc == 3) {
        print_atoms(window_arg(argv[2]), "_NET_WM_STATE");
        print_atoms(window_arg(argv[2]), "_NET_WM_ALLOWED_ACTIONS");
    } else if (!strcmp(command, "icon") && argc == 3) {
        unsigned long n;
        long* data = (long*)property(window_arg(argv[2]), "_NET_WM_ICON", XA_CARDINAL, &n);
        for (unsigned long i = 0; i + 2 <= n;) {
            const unsigned long w = (unsigned long)data[i], h = (unsigned long)data[i + 1];
            printf("%lux%lu\n", w, h);
            i += 2 + w * h;
        }
        status = !data;
        if (data)
            XFree(data);
    } else if (!strcmp(command, "class") && argc == 3) {
        XClassHint hint;
        if (XGetClassHint(display, window_arg(argv[2]), &hint)) {
            printf("%s %s\n", hint.res_name, hint.res_class);
            XFree(hint.res_name);
            XFree(hint.res_class);
        } else {
            status = 1;
        }
    } else if (!strcmp(command, "active") && argc == 2) {
        unsigned long n;
        Window* active = (Window*)property(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, &n);
        Window w = None;
        if (wm_check() != None && active && n == 1) {
            w = active[0];
        } else {
            int revert;
            XGetInputFocus(display, &w, &revert);
        }
        if (active)
            XFree(active);
        printf("0x%lx\n", (unsigned long)w);
    } else if (!strcmp(command, "focused") && argc == 2) {
        Window w = focused_client();
        if (w != None)
            printf("0x%lx\n", (unsigned long)w);
    } else if (!strcmp(command, "stacking") && argc == 2) {
        unsigned long n;
        Window* list = (Window*)property(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, &n);
        if (list) {
            for (unsigned long i = 0; i < n; ++i)
                printf("0x%lx\n", (unsigned long)list[i]);
            XFree(list);
        } else {
            /* No window manager: the root's mapped children are the clients, in order. */
            Window r, parent, *children = NULL;
            unsigned int count = 0;
            XQueryTree(display, root, &r, &parent, &children, &count);
            for (unsigned int i = 0; i < count; ++i)
                if (viewable(children[i]))
                    printf("0x%lx\n", (unsigned long)children[i]);
            if (children)
                XFree(children);
        }
    } else if (!strcmp(command, "buttons") && argc == 3) {
        Window client = window_arg(argv[2]), frame = top_level(client), child;
        int found[32][2], n = 0, x, y;
        XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child);
        if (frame != None && frame != client)
            title_buttons(frame, client, y, found, &n);
        qsort(found, n, sizeof found[0], by_x);
        for (int i = 0; i < n; ++i)
            printf("%d %d\n", found[i][0], found[i][1]);
    } else if (!strcmp(command, "wm") && argc == 2) {
        status = wm_check() == None;
    } else if (!strcmp(command, "maximize") && argc == 3) {
        /* Action 1: add; both axes; source 2 as a pager would. */
        send_to_root(window_arg(argv[2]), "_NET_WM_STATE", 1, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                     atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2);
    } else if (!strcmp(command, "fullscreen") && argc == 3) {
        send_to_root(window_arg(argv[2]), "_NET_WM_STATE", 1, atom("_NET_WM_STATE_FULLSCREEN"), 0,
                     2);
    } else if (!strcmp(command, "iconify") && argc == 3) {
        send_to_root(window_arg(argv[2]), "WM_CHANGE_STATE", IconicState, 0, 0, 0);
    } else if (!strcmp(command, "above") && argc == 3) {
        send_to_root(window_arg(argv[2]), "_NET_WM_STATE", 1, atom("_NET_WM_STATE_ABOVE"), 0, 2);
    } else if (!strcmp(command, "framed") && argc == 2) {
        status = wm_frames();
    } else if (!strcmp(command, "wmsync") && argc == 2) {
        status = wm_sync();
    } else if (!strcmp(command, "unabove") && argc == 3) {
        send_to_root(window_arg(argv[2]), "_NET_WM_STATE", 0, atom("_NET_WM_STATE_ABOVE"), 0, 2);
    } else if (!strcmp(command, "bells") && argc == 3) {
        status = bells(argv[2]);
    } else if (!strcmp(command, "focus") && argc == 2) {
        print_focus();
    } else if (!strcmp(command, "quiet-mark") && argc == 2) {
        const unsigned char none = 0;
        XChangeProperty(display, root, atom("E2E_MARKER_BELL"), XA_CARDINAL, 8, PropModeReplace,
                        &none, 1);
        XSync(display, False);
    } else if (!strcmp(command, "mark") && argc == 2) {
        int opcode, event_base, error_base, major = XkbMajorVersion, minor = XkbMinorVersion;
        status = !XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor) ||
                 !XkbBell(display, None, 0, atom("E2E_MARKER_BELL"));
        XSync(display, False);
    } else {
        fprintf(stderr, "e2e-x11: unknown command or wrong arguments\n");
        status = 2;
    }
    XCloseDisplay(display);
    return status;
}
