#pragma once
// The alert sound. Every alert is counted, so that tests can observe alerts even where
// the display has no bell (the offscreen platform is silent).

// Sounds the desktop's alert; the type is the sound the caller asked for and is only
// recorded, since the desktop offers a single alert.
void MessageBeep(unsigned type);

// How many alerts have sounded in this process, and the type of the last one.
int MessageBeepCount();
unsigned LastMessageBeepType();
