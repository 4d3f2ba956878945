/* A pointer for a Wayland seat that has none: a headless compositor offers no input
 * device, so the end-to-end tests drive the pointer through the compositor's
 * virtual-pointer extension.
 *
 * Usage: wl_pointer WIDTH HEIGHT, where WIDTH x HEIGHT is the size of the output layout.
 * Commands are read from standard input, one a line:
 *   move X Y    puts the pointer at layout position (X, Y)
 *   down B      presses button B (1 left, 2 middle, 3 right)
 *   up B        releases button B
 * Each command is answered with "ok" once the compositor has handled it, or with
 * "error ..." when the line is not understood. The pointer lives as long as the process,
 * so the seat keeps one pointer device and a button held across commands stays held. */
#include "virtual-pointer-v1-client-protocol.h"
#include "wl_tool.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct wl_seat* seat;
static struct zwlr_virtual_pointer_manager_v1* manager;
static struct zwlr_virtual_pointer_v1* pointer;
static uint32_t width, height;

static void on_global(struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)version;
    if (strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    else if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static uint32_t now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static int command(const char* line) {
    int x, y, button;
    if (sscanf(line, "move %d %d", &x, &y) == 2 && x >= 0 && y >= 0 && (uint32_t)x <= width &&
        (uint32_t)y <= height) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y, width,
                                                height);
    } else if (sscanf(line, "down %d", &button) == 1 && wl_tool_button_code(button)) {
        zwlr_virtual_pointer_v1_button(pointer, now_ms(), wl_tool_button_code(button),
                                       WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (sscanf(line, "up %d", &button) == 1 && wl_tool_button_code(button)) {
        zwlr_virtual_pointer_v1_button(pointer, now_ms(), wl_tool_button_code(button),
                                       WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        return 0;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    return 1;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    width = (uint32_t)strtoul(argv[1], NULL, 10);
    height = (uint32_t)strtoul(argv[2], NULL, 10);

    struct wl_display* display = wl_tool_connect("wl_pointer", on_global);
    if (!display)
        return 1;
    if (!manager) {
        fprintf(stderr, "wl_pointer: the compositor offers no virtual pointer\n");
        return 1;
    }
    pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);

    if (wl_tool_serve(display, "wl_pointer", command))
        return 1;
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
