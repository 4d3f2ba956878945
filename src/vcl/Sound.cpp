#include "vcl/Sound.h"

#include <QApplication>
#include <QLibrary>
#include <QString>

#include <canberra.h>

namespace {
int beepCount = 0;
unsigned lastType = 0;

// The desktop's event sounds through libcanberra: the sound theme's "bell" event, played
// by the sound server (PulseAudio or PipeWire's replacement of it) with the user's theme
// and volume, as desktop programs sound their alerts where no display bell exists.
// libcanberra and the codecs it pulls in are loaded at the first alert, not at start-up:
// most runs never sound one, and under X11 none ever goes through it.
class EventSounds {
public:
    EventSounds() : library_(QStringLiteral("canberra"), 0) {
        if (!library_.load())
            return;
        create_ = reinterpret_cast<decltype(create_)>(library_.resolve("ca_context_create"));
        destroy_ = reinterpret_cast<decltype(destroy_)>(library_.resolve("ca_context_destroy"));
        changeProps_ =
            reinterpret_cast<decltype(changeProps_)>(library_.resolve("ca_context_change_props"));
        play_ = reinterpret_cast<decltype(play_)>(library_.resolve("ca_context_play"));
        if (!create_ || !destroy_ || !changeProps_ || !play_ || create_(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return;
        }
        const QByteArray id = QCoreApplication::applicationName().toUtf8();
        changeProps_(context_, CA_PROP_APPLICATION_NAME, id.constData(), CA_PROP_APPLICATION_ID,
                     id.constData(), nullptr);
    }
    ~EventSounds() {
        if (context_)
            destroy_(context_);
    }

    void Bell() {
        if (context_)
            play_(context_, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "Alert",
                  nullptr);
    }

private:
    QLibrary library_;
    int (*create_)(ca_context**) = nullptr;
    int (*destroy_)(ca_context*) = nullptr;
    int (*changeProps_)(ca_context*, ...) = nullptr;
    int (*play_)(ca_context*, uint32_t, ...) = nullptr;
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
