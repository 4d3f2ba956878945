/* What the Wayland input tools share: the connection to the compositor, and the loop that
 * reads one command a line from standard input and answers it with "ok" once the
 * compositor has handled it, or with "error ..." when the line is not understood. */
#pragma once

#include <stdint.h>
#include <wayland-client.h>

/* Called for each global the compositor announces, to bind the ones the tool needs. */
typedef void (*wl_tool_global_fn)(struct wl_registry* registry, uint32_t name,
                                  const char* interface, uint32_t version);

/* Runs one command line, without its line end; 0 when the line is not a command. */
typedef int (*wl_tool_command_fn)(const char* line);

/* Connects to the Wayland display and hands every global to on_global before it returns.
 * NULL, said on standard error under the tool's name, when there is no display. */
struct wl_display* wl_tool_connect(const char* tool, wl_tool_global_fn on_global);

/* Answers the commands of standard input until it ends: 0 then, 1 when the compositor
 * went away. */
int wl_tool_serve(struct wl_display* display, const char* tool, wl_tool_command_fn command);

/* The evdev code of pointer button 1 (left), 2 (middle) or 3 (right); 0 for any other. */
uint32_t wl_tool_button_code(int button);
