/*
 * Connects a tool to the compositor, then feeds lines of standard input to the tool's command
 * function. Connecting runs the tool's handler for the globals, so it comes before serving. A
 * roundtrip stands between running a command and answering it.
 */
#include "wl_tool.h"

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <string.h>

/* The tool's own handler: kept here, as C does not let a function pointer pass through the
 * listener's void* data. */
static wl_tool_global_fn tool_on_global;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    (void)data;
    tool_on_global(registry, name, interface, version);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

struct wl_display* wl_tool_connect(const char* tool, wl_tool_global_fn on_global) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "%s: cannot connect to the Wayland display\n", tool);
        return NULL;
    }
    tool_on_global = on_global;
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* Globals arrive as events; waiting here lets the handler bind them before the caller looks. */
    wl_display_roundtrip(display);
    return display;
}

int wl_tool_serve(struct wl_display* display, const char* tool, wl_tool_command_fn command) {
    char line[256];
    /* Into a pipe, stdout would be fully buffered, and a caller waiting for each answer would
       hang. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\n")] = '\0';
        if (!command(line)) {
            printf("error: cannot do %s\n", line);
            continue;
        }
        /* Sends the queued requests and waits until the compositor has processed them. */
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "%s: the compositor went away\n", tool);
            return 1;
        }
        printf("ok\n");
    }
    return 0;
}

/* The button codes are nonzero, so callers can test the result directly. */
uint32_t wl_tool_button_code(int button) {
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
