#include "vcl/Sound.h"

#include <QApplication>
#include <QString>

#include <canberra.h>

namespace {
int beepCount = 0;
unsigned lastType = 0;

// The desktop's event sounds through libcanberra: the sound theme's "bell" event, played
// by the sound server (PulseAudio or PipeWire's replacement of it) with the user's theme
// and volume, as desktop programs sound their alerts where no display bell exists.
class EventSounds {
public:
    ~EventSounds() {
        if (context_)
            ca_context_destroy(context_);
    }

    void Bell() {
        if (!context_ && ca_context_create(&context_) == CA_SUCCESS)
            ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Ondravik",
                                    CA_PROP_APPLICATION_ID, "ondravik", nullptr);
        if (context_)
            ca_context_play(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                            "Alert", nullptr);
    }

private:
    ca_context* context_ = nullptr;
};

void SoundAlert() {
    // Qt rings the display's bell, but only an X server has one: on Wayland Qt's beep does
    // nothing, so the sound theme's bell event is played instead.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        static EventSounds sounds;
        sounds.Bell();
    } else {
        QApplication::beep();
    }
}
} // namespace

void MessageBeep(unsigned type) {
    ++beepCount;
    lastType = type;
    SoundAlert();
}

int MessageBeepCount() {
    return beepCount;
}

unsigned LastMessageBeepType() {
    return lastType;
}
