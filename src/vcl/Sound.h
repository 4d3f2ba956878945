#pragma once
// The alert sound: the X bell under X11, the sound theme's "bell" event through the
// desktop's sound server on Wayland, where displays have no bell. Every alert is counted,
// so that tests can observe alerts even where nothing sounds (the offscreen platform).

// Sounds the desktop's alert; the type is the sound the caller asked for and is only
// recorded, since the desktop offers a single alert.
void MessageBeep(unsigned type);

// How many alerts have sounded in this process, and the type of the last one.
int MessageBeepCount();
unsigned LastMessageBeepType();
