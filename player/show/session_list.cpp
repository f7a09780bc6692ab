// "--list": the loaded schedule as a table.
#include "session_list.h"

#include <algorithm>
#include <string>

#include "session_time.h"

namespace player {

namespace {

constexpr const char* slidesMark = "  slides";

const char* noiseColourName(int colour) {
    switch (colour) {
        case TONO_NOISE_PINK: return "pink";
        case TONO_NOISE_BROWN: return "brown";
        default: return "white";
    }
}

void listVoice(const tono_schedule_view& view, const tono_voice_view& voice, std::FILE* out) {
    const double rate = view.rate;
    const std::string start = clockText(voice.time, rate);
    const std::string ms = fileMillisecondsText(voice.time);
    const char* slides = voice.slides ? slidesMark : "";
    if (voice.silent) {
        // Padded to the sounding lines' width only when a mark follows, so
        // that no line ends in blanks.
        std::fprintf(out, "%12s %9s %12s%*s%s\n", start.c_str(), ms.c_str(), "silence", voice.slides ? 51 : 0, "",
                     slides);
        return;
    }
    if (voice.kind == TONO_KIND_NOISE) {
        // The colour in the carrier's column; a noise has no frequencies.
        const std::string colour = std::string(noiseColourName(voice.colour)) + " noise";
        std::fprintf(out, "%12s %9s %12s %38s %11.1f%s\n", start.c_str(), ms.c_str(), colour.c_str(), "",
                     voice.amplitude * 100, slides);
        return;
    }
    if (voice.kind == TONO_KIND_RECORDING) {
        // The file's name in the carrier's column, the amplitude in its own
        // column as long as the name leaves room.
        const char* recording = tono_view_recording(&view, &voice);
        const std::string name = recording != nullptr ? recording : "";
        const int pad = std::max(0, 51 - std::max(12, static_cast<int>(name.size())));
        std::fprintf(out, "%12s %9s %12s%*s %11.1f%s\n", start.c_str(), ms.c_str(), name.c_str(), pad, "",
                     voice.amplitude * 100, slides);
        return;
    }
    if (voice.kind == TONO_KIND_PULSE) {
        // The pulse rate after "@" in the beat's column, the one tone in
        // both ears.
        char pulses[32];
        std::snprintf(pulses, sizeof pulses, "@%.3f", voice.rate);
        std::fprintf(out, "%12s %9s %12.3f %12s %12.3f %12.3f %11.1f%s\n", start.c_str(), ms.c_str(), voice.carrier,
                     pulses, voice.carrier, voice.carrier, voice.amplitude * 100, slides);
        return;
    }
    std::fprintf(out, "%12s %9s %12.3f %+12.3f %12.3f %12.3f %11.1f%s\n", start.c_str(), ms.c_str(), voice.carrier,
                 voice.beat, voice.carrier + voice.beat / 2, voice.carrier - voice.beat / 2, voice.amplitude * 100,
                 slides);
}

}  // namespace

void listSession(const tono_schedule_view& view, const SessionPeak& peak, int32_t endFrames, std::FILE* out) {
    if (view.count > 0)
        std::fprintf(out, "%12s %9s %12s %12s %12s %12s %11s\n", "start", "file ms", "carrier Hz", "beat Hz",
                     "left Hz", "right Hz", "amplitude %");
    for (int32_t c = 0; c < view.count; ++c) {
        const tono_channel_view& channel = view.channels[c];
        std::fprintf(out, "Channel %d:\n", channel.num);
        for (int32_t v = 0; v < channel.count; ++v) listVoice(view, channel.voices[v], out);
    }
    std::fprintf(out, "Length: %s (%s ms)\n", clockText(endFrames, view.rate).c_str(),
                 fileMillisecondsText(endFrames).c_str());
    if (peak.level > 0)
        std::fprintf(out, "Peak: %.1f %% at %s (%s ms)\n", peak.level * 100, clockText(peak.time, view.rate).c_str(),
                     fileMillisecondsText(peak.time).c_str());
    else
        std::fprintf(out, "Peak: 0.0 %%\n");
}

}  // namespace player
