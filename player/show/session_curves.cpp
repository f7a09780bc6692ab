// The schedule as lines against time.
#include "session_curves.h"

#include <algorithm>

#include "curve_columns.h"
#include "session_time.h"

namespace player {

namespace {

// Whether a voice is heard: a silence is not, except the silent start of a
// fade-in, which rises at the frequencies of the voice it slides into.
bool sounds(const tono_voice_view& voice, const tono_voice_view* next) {
    return !voice.silent || (voice.slides && next != nullptr && !next->silent);
}

// One voice over the stretch in which it is the channel's voice.
struct Stretch {
    double from, to;  // seconds
    const tono_voice_view* voice;
    const tono_voice_view* next;  // null for the channel's last voice
};

std::vector<Stretch> stretchesOf(const tono_channel_view& channel, const tono_schedule_view& view,
                                 int64_t endFrames) {
    std::vector<int64_t> takeOver(static_cast<size_t>(channel.count));
    int64_t previous = 0;
    for (int32_t i = 0; i < channel.count; ++i) {
        previous = std::clamp(int64_t{framesFrom(view.now, channel.voices[i].time)}, previous, endFrames);
        takeOver[static_cast<size_t>(i)] = previous;
    }
    const auto seconds = [&](int64_t frames) { return (static_cast<double>(view.now) + frames) / view.rate; };
    std::vector<Stretch> stretches;
    for (int32_t i = 0; i < channel.count; ++i) {
        const bool last = i + 1 == channel.count;
        const int64_t to = last ? endFrames : takeOver[static_cast<size_t>(i) + 1];
        stretches.push_back({seconds(takeOver[static_cast<size_t>(i)]), seconds(to), &channel.voices[i],
                             last ? nullptr : &channel.voices[i + 1]});
    }
    return stretches;
}

// The frequencies a voice's kind has for the carrier and the beat panel: a
// pulse's rate stands on the beat panel; a noise and a recording have none.
enum class Panel { carrier, beat };

bool hasFrequency(const tono_voice_view& voice) {
    return voice.kind != TONO_KIND_NOISE && voice.kind != TONO_KIND_RECORDING;
}

double frequencyOf(const tono_voice_view& voice, Panel panel) {
    if (panel == Panel::carrier) return voice.carrier;
    return voice.kind == TONO_KIND_PULSE ? voice.rate : voice.beat;
}

// Carrier or beat: a line while the channel sounds a voice with
// frequencies, broken by silences and noises. A slide between two sounding
// voices is a straight line; any other change of voice is a jump within the
// same line.
std::vector<Curve> frequencyCurves(const std::vector<Stretch>& stretches, Panel panel, CurveColumns curves) {
    for (const Stretch& s : stretches) {
        // A fade-in holds the frequencies of the voice that it brings in.
        const bool heardAtAll = sounds(*s.voice, s.next);
        const tono_voice_view& heard = heardAtAll && s.voice->silent ? *s.next : *s.voice;
        if (!heardAtAll || !hasFrequency(heard)) {
            curves.breakLine();
            continue;
        }
        const bool glides = s.voice->slides && s.next != nullptr && !s.voice->silent && !s.next->silent &&
                            s.next->kind == s.voice->kind;
        curves.add({s.from, frequencyOf(heard, panel)});
        curves.add({s.to, glides ? frequencyOf(*s.next, panel) : frequencyOf(heard, panel)});
    }
    return curves.finish();
}

// The amplitude at the start and at the end of a stretch: a slide reaches
// the next voice's amplitude, into a silence and out of one alike.
double endAmplitude(const Stretch& s) {
    return s.voice->slides && s.next != nullptr ? s.next->amplitude : s.voice->amplitude;
}

// The amplitude while the channel sounds, falling to 0 where a silence cuts
// it off and rising from 0 where a voice starts after one.
std::vector<Curve> amplitudeCurves(const std::vector<Stretch>& stretches, CurveColumns curves) {
    bool inLine = false;
    for (size_t i = 0; i < stretches.size(); ++i) {
        const Stretch& s = stretches[i];
        if (!sounds(*s.voice, s.next)) {
            curves.breakLine();
            inLine = false;
            continue;
        }
        if (!inLine && i > 0) curves.add({s.from, 0.0});
        inLine = true;
        curves.add({s.from, s.voice->amplitude});
        curves.add({s.to, endAmplitude(s)});
        const bool cutOff = i + 1 < stretches.size() && !sounds(*stretches[i + 1].voice, stretches[i + 1].next);
        if (cutOff && endAmplitude(s) != 0.0) curves.add({s.to, 0.0});
    }
    return curves.finish();
}

// The sum of every channel's amplitude, silences counting 0. Between two
// consecutive changes of any channel each amplitude is linear, and so is the
// sum; at a change the sum may jump.
Curve sumCurve(const std::vector<std::vector<Stretch>>& channels, double start, double end, CurveColumns sum) {
    std::vector<double> changes{start, end};
    for (const auto& stretches : channels)
        for (const Stretch& s : stretches) {
            changes.push_back(s.from);
            changes.push_back(s.to);
        }
    std::sort(changes.begin(), changes.end());
    changes.erase(std::unique(changes.begin(), changes.end()), changes.end());

    // Stretches are in time order, so one cursor per channel walks them once.
    std::vector<size_t> cursor(channels.size(), 0);
    for (size_t k = 0; k + 1 < changes.size(); ++k) {
        const double from = changes[k], to = changes[k + 1];
        double atFrom = 0, atTo = 0;
        for (size_t c = 0; c < channels.size(); ++c) {
            const auto& stretches = channels[c];
            size_t& i = cursor[c];
            while (i < stretches.size() && stretches[i].to <= from) ++i;
            if (i == stretches.size() || stretches[i].from > from) continue;
            const Stretch& s = stretches[i];
            const double a = s.voice->amplitude, b = endAmplitude(s);
            const double length = s.to - s.from;
            atFrom += a + (b - a) * (from - s.from) / length;
            atTo += a + (b - a) * (to - s.from) / length;
        }
        sum.add({from, atFrom});
        sum.add({to, atTo});
    }
    std::vector<Curve> lines = sum.finish();
    return lines.empty() ? Curve{} : std::move(lines.front());
}

}  // namespace

SessionCurves sessionCurves(const tono_schedule_view& view, int32_t endFrames, int columns) {
    const int64_t end = std::max<int64_t>(framesFrom(view.now, endFrames), 0);
    SessionCurves curves;
    curves.startSeconds = view.now / view.rate;
    curves.endSeconds = (static_cast<double>(view.now) + end) / view.rate;
    const CurveColumns reduced(curves.startSeconds, curves.endSeconds, columns);
    std::vector<std::vector<Stretch>> all;
    for (int32_t c = 0; c < view.count; ++c) {
        const tono_channel_view& channel = view.channels[c];
        for (int32_t v = 0; v < channel.count; ++v) curves.pulses |= channel.voices[v].kind == TONO_KIND_PULSE;
        std::vector<Stretch> stretches = stretchesOf(channel, view, end);
        curves.channels.push_back({channel.num, frequencyCurves(stretches, Panel::beat, reduced),
                                   frequencyCurves(stretches, Panel::carrier, reduced),
                                   amplitudeCurves(stretches, reduced)});
        // Stretches of no length take no part in the sum.
        std::erase_if(stretches, [](const Stretch& s) { return s.to <= s.from; });
        all.push_back(std::move(stretches));
    }
    curves.sum = sumCurve(all, curves.startSeconds, curves.endSeconds, reduced);
    return curves;
}

}  // namespace player
