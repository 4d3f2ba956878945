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
#include "wl_tool.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

static struct org_kde_kwin_fake_input* input;

static void on_global(struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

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

static void send_key(unsigned code, enum wl_keyboard_key_state state) {
    org_kde_kwin_fake_input_keyboard_key(input, code, state);
}

static int command(const char* line) {
    char name[64];
    int x, y, button, shift;
    unsigned code;
    if (sscanf(line, "move %d %d", &x, &y) == 2) {
        org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x),
                                                        wl_fixed_from_int(y));
    } else if (sscanf(line, "down %d", &button) == 1 && wl_tool_button_code(button)) {
        org_kde_kwin_fake_input_button(input, wl_tool_button_code(button),
                                       WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (sscanf(line, "up %d", &button) == 1 && wl_tool_button_code(button)) {
        org_kde_kwin_fake_input_button(input, wl_tool_button_code(button),
                                       WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (sscanf(line, "press %63s", name) == 1 && (code = key_code(name))) {
        send_key(code, WL_KEYBOARD_KEY_STATE_PRESSED);
    } else if (sscanf(line, "release %63s", name) == 1 && (code = key_code(name))) {
        send_key(code, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else if (strncmp(line, "char ", 5) == 0 && line[5] && !line[6] &&
               (code = char_key(line[5], &shift))) {
        if (shift)
            send_key(KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_PRESSED);
        send_key(code, WL_KEYBOARD_KEY_STATE_PRESSED);
        send_key(code, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (shift)
            send_key(KEY_LEFTSHIFT, WL_KEYBOARD_KEY_STATE_RELEASED);
    } else {
        return 0;
    }
    return 1;
}

int main(void) {
    struct wl_display* display = wl_tool_connect("kwin_input", on_global);
    if (!display)
        return 1;
    if (!input) {
        fprintf(stderr, "kwin_input: the compositor offers no fake input of version 4\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "ondravik end-to-end tests", "drives the tests");
    wl_display_roundtrip(display);

    if (wl_tool_serve(display, "kwin_input", command))
        return 1;
    org_kde_kwin_fake_input_destroy(input);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
