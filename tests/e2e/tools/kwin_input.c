/* The keyboard and pointer of the KWin session: KWin's headless seat has no input device,
 * and KWin takes input from its own fake-input protocol (org_kde_kwin_fake_input, from
 * plasma-wayland-protocols), which it handles as if a device had sent it: the desktop's
 * shortcuts, title bars and focus rules all see it.
 *
 * Usage: kwin_input. Commands are read from standard input, one a line:
 *   move X Y        puts the pointer at (X, Y) of the desktop
 *   down B, up B    presses or releases button B (1 left, 2 middle, 3 right)
 *   press KEY       presses a key, named as xdotool names it (Return, BackSpace, Control_L,
 *   release KEY     Super_L, F10, KP_Up, a, 5...) or by its character
 *   char C          types the character C of the US layout, with Shift where it needs it
 * Each command is answered with "ok" once the compositor has handled it, or with
 * "error ..." when the line is not understood. */
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* input;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

struct key {
    const char* name;
    unsigned code;
};

static const struct key named_keys[] = {
    {"Return", KEY_ENTER},
    {"BackSpace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"Escape", KEY_ESC},
    {"space", KEY_SPACE},
    {"Delete", KEY_DELETE},
    {"Insert", KEY_INSERT},
    {"Home", KEY_HOME},
    {"End", KEY_END},
    {"Page_Up", KEY_PAGEUP},
    {"Prior", KEY_PAGEUP},
    {"Page_Down", KEY_PAGEDOWN},
    {"Next", KEY_PAGEDOWN},
    {"Up", KEY_UP},
    {"Down", KEY_DOWN},
    {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},
    {"Menu", KEY_COMPOSE},
    {"Shift_L", KEY_LEFTSHIFT},
    {"Control_L", KEY_LEFTCTRL},
    {"Alt_L", KEY_LEFTALT},
    {"Super_L", KEY_LEFTMETA},
    {"KP_Up", KEY_KP8},
    {"KP_Down", KEY_KP2},
    {"KP_Left", KEY_KP4},
    {"KP_Right", KEY_KP6},
    {"KP_Enter", KEY_KPENTER},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
};

/* The US layout: the key of each printable ASCII character, and whether it needs Shift. */
static const char plain[] = "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./ ";
static const char shifted[] = "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>? ";
static const unsigned codes[] = {
    KEY_GRAVE,     KEY_1,          KEY_2,         KEY_3,          KEY_4,         KEY_5,     KEY_6,
    KEY_7,         KEY_8,          KEY_9,         KEY_0,          KEY_MINUS,     KEY_EQUAL, KEY_Q,
    KEY_W,         KEY_E,          KEY_R,         KEY_T,          KEY_Y,         KEY_U,     KEY_I,
    KEY_O,         KEY_P,          KEY_LEFTBRACE, KEY_RIGHTBRACE, KEY_BACKSLASH, KEY_A,     KEY_S,
    KEY_D,         KEY_F,          KEY_G,         KEY_H,          KEY_J,         KEY_K,     KEY_L,
    KEY_SEMICOLON, KEY_APOSTROPHE, KEY_Z,         KEY_X,          KEY_C,         KEY_V,     KEY_B,
    KEY_N,         KEY_M,          KEY_COMMA,     KEY_DOT,        KEY_SLASH,     KEY_SPACE,
};

/* The key of a character; *shift tells whether it is typed with Shift. 0 when none. */
static unsigned char_key(char c, int* shift) {
    const char* p = c ? strchr(plain, c) : NULL;
    *shift = 0;
    if (!p) {
        p = c ? strchr(shifted, c) : NULL;
        if (!p)
            return 0;
        *shift = c != ' ';
        return codes[p - shifted];
    }
    return codes[p - plain];
}

static unsigned key_code(const char* name) {
    for (size_t i = 0; i < sizeof named_keys / sizeof named_keys[0]; ++i)
        if (strcmp(named_keys[i].name, name) == 0)
            return named_keys[i].code;
    int shift;
    /* A letter named in upper case is its key: Shift is a separate press. */
    return name[0] && !name[1] ? char_key(name[0], &shift) : 0;
}

static uint32_t button_code(int button) {
    switch (button) {
    case 1:
        return BTN_LEFT;
    case 2:
        return BTN_MIDDLE;
    case 3:
        return BTN_RIGHT;
    default:
        return 0;
    }
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_input: cannot connect to the Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (!input) {
        fprintf(stderr, "kwin_input: the compositor offers no fake input of version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "ondravik end-to-end tests", "drives the tests");
    wl_display_roundtrip(display);

    char line[256], name[64];
    setvbuf(stdout, NULL, _IOLBF, 0);
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = '\0';
        int x, y, button, shift;
        unsigned code;
        if (sscanf(line, "move %d %d", &x, &y) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x),
                                                            wl_fixed_from_int(y));
        } else if (sscanf(line, "down %d", &button) == 1 && button_code(button)) {
            org_kde_kwin_fake_input_button(input, button_code(button),
                                           WL_POINTER_BUTTON_STATE_PRESSED);
        } else if (sscanf(line, "up %d", &button) == 1 && button_code(button)) {
            org_kde_kwin_fake_input_button(input, button_code(button),
                                           WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (sscanf(line, "press %63s", name) == 1 && (code = key_code(name))) {
            org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
        } else if (sscanf(line, "release %63s", name) == 1 && (code = key_code(name))) {
            org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (strncmp(line, "char ", 5) == 0 && line[5] && !line[6] &&
                   (code = char_key(line[5], &shift))) {
            if (shift)
                org_kde_kwin_fake_input_keyboard_key(input, KEY_LEFTSHIFT,
                                                     WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
            if (shift)
                org_kde_kwin_fake_input_keyboard_key(input, KEY_LEFTSHIFT,
                                                     WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            printf("error: cannot do %s\n", line);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "kwin_input: the compositor went away\n");
            return 1;
        }
        printf("ok\n");
    }
    org_kde_kwin_fake_input_destroy(input);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
