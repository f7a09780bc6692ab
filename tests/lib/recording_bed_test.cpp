// The recording voice through the library: its level under a beat, its
// loop and the loop's seam, fades, carrying on from event to event, the
// same frames from workers and skipping, and its texts and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "capture.h"
#include "dither.h"
#include "slide_steps.h"
#include "zoverar.h"

namespace zoverar::testing {
namespace {

constexpr int32_t kSecond = 44100;
constexpr int32_t kFade = kSecond / 10;  // the seam's crossfade at 44100

// Stereo frames of a seeded random walk, so that neighbouring frames are
// close and the two ears differ.
std::vector<int16_t> walk_frames(int32_t frames, uint32_t seed) {
    std::vector<int16_t> out;
    int32_t left = 0, right = 0;
    for (int32_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        left = std::clamp(left + static_cast<int32_t>(seed >> 24) - 128, -20000, 20000);
        right = std::clamp(right + static_cast<int32_t>((seed >> 16) & 0xFF) - 128, -20000, 20000);
        out.push_back(static_cast<int16_t>(left));
        out.push_back(static_cast<int16_t>(right));
    }
    return out;
}

// Mono frames of a sine that does not fit the length a whole number of
// times: looped as it is, it would jump at the seam.
std::vector<int16_t> sine_frames(int32_t frames, double hertz, double peak) {
    std::vector<int16_t> out;
    for (int32_t i = 0; i < frames; ++i)
        out.push_back(static_cast<int16_t>(std::lround(peak * std::sin(2 * std::numbers::pi * hertz * i / kSecond))));
    return out;
}

// A context with the recording "bed.flac" and events on it.
struct bed_session {
    struct event {
        int32_t channel, time;
        int slide;
        std::string spec;
    };

    std::vector<int16_t> frames;
    int channels = 2;
    std::vector<event> events;

    tono_ctx* make() const {
        tono_ctx* ctx = tono_init(kSecond);
        const auto count = static_cast<int32_t>(frames.size() / static_cast<std::size_t>(channels));
        EXPECT_EQ(tono_recording(ctx, "bed.flac", frames.data(), count, channels), nullptr);
        for (const event& e : events) EXPECT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec.c_str()), nullptr);
        return ctx;
    }

    // The undithered sums of the first `count` frames.
    std::vector<int32_t> sums(int32_t count) const {
        tono_ctx* ctx = make();
        std::vector<int32_t> mix(2 * static_cast<std::size_t>(count));
        tono_gen32(ctx, mix.data(), count);
        tono_term(ctx);
        return mix;
    }
};

// What the voice adds for one sample at the top 12 bits of an amplitude.
int32_t scaled(int16_t sample, uint32_t amp) { return sample * static_cast<int32_t>(amp >> 20) * 16; }

constexpr uint32_t kHalf = 0x7FFFFFFFu;  // the engine's 50 %

TEST(RecordingBed, LoopsAtItsLevelUnderABeat) {
    // A 2-second recording in an 8-second session: the beat's sums plus the
    // recording's own samples at 50 %, loop after loop.
    bed_session beat{walk_frames(2 * kSecond, 7), 2, {{0, 0, 0, "200+10/20"}}};
    bed_session both = beat;
    both.events.push_back({1, 0, 0, "bed.flac/50"});
    const std::vector<int32_t> alone = beat.sums(8 * kSecond);
    const std::vector<int32_t> mixed = both.sums(8 * kSecond);

    const int32_t length = 2 * kSecond, loop = length - kFade;
    for (int32_t t = 0; t < 8 * kSecond; ++t) {
        // Where the loop is away from its crossfade, the recording's frame
        // is known without the engine's help.
        int32_t frame = t < length ? t : kFade + (t - kFade) % loop;
        if (frame >= loop) continue;
        for (int ear = 0; ear < 2; ++ear) {
            const std::size_t i = 2 * static_cast<std::size_t>(t) + static_cast<std::size_t>(ear);
            const int32_t expected = alone[i] + scaled(both.frames[2 * static_cast<std::size_t>(frame) + static_cast<std::size_t>(ear)], kHalf);
            ASSERT_EQ(mixed[i], expected) << "frame " << t << " ear " << ear;
        }
    }
}

TEST(RecordingBed, MonoPlaysInBothEars) {
    const bed_session mono{sine_frames(kSecond, 440, 12000), 1, {{1, 0, 0, "bed.flac/100"}}};
    const std::vector<int32_t> mix = mono.sums(2 * kSecond);
    for (int32_t t = 0; t < 2 * kSecond; ++t) ASSERT_EQ(mix[2 * t], mix[2 * t + 1]) << t;
    EXPECT_EQ(mix[2 * 1000], scaled(mono.frames[1000], 0xFFFFFFFFu));
}

TEST(RecordingBed, SeamStepsNoMoreThanTheRecordingItself) {
    // Over several seams, no step between neighbouring frames is larger
    // than the largest one within the recording, at the same amplitude,
    // but for the few percent by which a tone's phase glides across the
    // crossfade (a click would be many times larger).
    for (const double hertz : {27.5, 110.0, 441.7, 3000.3, 9000.9}) {
        SCOPED_TRACE(hertz);
        const bed_session s{sine_frames(kSecond / 2 + 123, hertz, 20000), 1, {{1, 0, 0, "bed.flac/80"}}};
        int32_t own = 0;
        for (std::size_t i = 1; i < s.frames.size(); ++i) own = std::max(own, std::abs(s.frames[i] - s.frames[i - 1]));
        const int32_t bound = own * static_cast<int32_t>(amplitude_of_percent(80) >> 20) * 16 / 20 * 21;
        const std::vector<int32_t> mix = s.sums(3 * kSecond);
        int32_t largest = 0;
        for (std::size_t t = 2; t < mix.size(); t += 2) largest = std::max(largest, std::abs(mix[t] - mix[t - 2]));
        EXPECT_LE(largest, bound);
    }
}

// Stereo white noise of `frames` frames, both ears unrelated, at about a
// quarter of full scale.
std::vector<int16_t> noise_frames(int32_t frames, uint32_t seed) {
    std::vector<int16_t> out;
    for (int32_t i = 0; i < 2 * frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out.push_back(static_cast<int16_t>(static_cast<int32_t>(seed >> 16) / 4 - 8192));
    }
    return out;
}

// The mean power, in decibels, of one ear's frames [first, first + count)
// of a mix of sums.
double power_db(const std::vector<int32_t>& mix, int32_t first, int32_t count, int ear) {
    double sum = 0;
    for (int32_t t = first; t < first + count; ++t) {
        const double value = mix[2 * static_cast<std::size_t>(t) + static_cast<std::size_t>(ear)];
        sum += value * value;
    }
    return 10 * std::log10(sum / count);
}

TEST(RecordingBed, SeamKeepsTheLevelOfUnrelatedMaterialOverManyLoops) {
    // Noise whose end joins its start as any two of its frames do loops at
    // its own length, as it is; noise whose ends jump apart is crossfaded,
    // and keeps its level through the seam as well (an amplitude crossfade
    // would dip 3 dB in its middle).
    std::vector<int16_t> apart = noise_frames(kSecond, 23);
    apart[0] = apart[1] = 30000;
    apart[apart.size() - 2] = apart[apart.size() - 1] = -30000;
    struct seam_case {
        const char* what;
        std::vector<int16_t> frames;
        int32_t loop;  // the loop's length in frames
    } const cases[] = {
        {"noise", noise_frames(kSecond, 19), kSecond},
        {"noise whose ends jump apart", apart, kSecond - kFade},
    };
    constexpr int32_t kLoops = 10;
    constexpr int32_t kWindow = kSecond / 50;
    for (const seam_case& c : cases) {
        SCOPED_TRACE(c.what);
        const bed_session s{c.frames, 2, {{1, 0, 0, "bed.flac/100"}}};
        const int32_t length = kSecond + (kLoops - 1) * c.loop;
        const std::vector<int32_t> mix = s.sums(length);
        // Past the first loop every frame is the loop's, a loop later.
        for (int32_t t = kSecond; t < length; t += 997) ASSERT_EQ(mix[2 * t], mix[2 * (t - c.loop)]) << t;
        for (int ear = 0; ear < 2; ++ear) {
            const double level = power_db(mix, 0, length, ear);
            // Windows across every seam, and between the seams.
            for (int32_t seam = kSecond - kFade; seam + kFade < length; seam += c.loop)
                for (int32_t first = seam - kWindow; first < seam + kFade; first += kWindow / 2)
                    ASSERT_NEAR(power_db(mix, first, kWindow, ear), level, 1.5) << "ear " << ear << ", frame " << first;
        }
    }
}

TEST(RecordingBed, AMadeLoopKeepsItsBeat) {
    // Two seconds of four beats, a 5-ms burst every half second and silence
    // at both ends: the beat goes on at 500 ms across every seam.
    std::vector<int16_t> frames(2 * static_cast<std::size_t>(2 * kSecond), 0);
    for (int beat = 0; beat < 4; ++beat)
        for (int32_t i = 0; i < kSecond / 200; ++i) {
            const auto at = static_cast<std::size_t>(kSecond / 4 + beat * kSecond / 2 + i);
            frames[2 * at] = frames[2 * at + 1] = static_cast<int16_t>(i % 2 == 0 ? 20000 : -20000);
        }
    const bed_session s{frames, 2, {{1, 0, 0, "bed.flac/50"}}};
    const std::vector<int32_t> mix = s.sums(8 * kSecond);
    std::vector<int32_t> onsets;
    for (int32_t t = 0; t < 8 * kSecond; ++t)
        if (mix[2 * t] != 0 && (t == 0 || mix[2 * (t - 1)] == 0) && (onsets.empty() || t - onsets.back() > 1000))
            onsets.push_back(t);
    ASSERT_EQ(onsets.size(), 16u);
    for (std::size_t i = 0; i < onsets.size(); ++i)
        EXPECT_EQ(onsets[i], kSecond / 4 + static_cast<int32_t>(i) * kSecond / 2) << "beat " << i;
}

TEST(RecordingBed, FadesInFromItsStartAndOut) {
    // Faded in over the first second out of the channel's silence, held,
    // faded out over the third second.
    const bed_session s{walk_frames(4 * kSecond, 3), 2,
                        {{1, kSecond, 1, "bed.flac/50"}, {1, 2 * kSecond, 0, "bed.flac/50"}, {1, 3 * kSecond, 1, "-"}}};
    const std::vector<int32_t> mix = s.sums(4 * kSecond);
    const auto gain = [&](int32_t t) {
        return static_cast<double>(mix[2 * t]) / scaled(s.frames[2 * static_cast<std::size_t>(t)], 0xFFFFFFFFu);
    };
    // The recording starts where the fade starts, at frame 0, from silence.
    EXPECT_EQ(mix[0], 0);
    for (const int32_t t : {kSecond / 4, kSecond / 2, 3 * kSecond / 4})
        EXPECT_NEAR(gain(t), 0.5 * t / kSecond, 0.01) << t;
    EXPECT_EQ(mix[2 * (kSecond + 100)], scaled(s.frames[2 * (kSecond + 100)], kHalf));
    for (const int32_t t : {2 * kSecond + kSecond / 4, 2 * kSecond + kSecond / 2})
        EXPECT_NEAR(gain(t), 0.5 * (3.0 - static_cast<double>(t) / kSecond), 0.01) << t;
    for (int32_t t = 3 * kSecond; t < 4 * kSecond; ++t) ASSERT_EQ(mix[2 * t], 0) << t;
}

TEST(RecordingBed, LaterEventsCarryOnAndOthersStartOver) {
    const std::vector<int16_t> frames = walk_frames(2 * kSecond, 11);
    struct continuation {
        const char* what;
        std::vector<bed_session::event> events;
        int32_t frame_at_second;  // the recording's frame at 1 s
    } cases[] = {
        {"a new amplitude", {{1, 0, 0, "bed.flac/50"}, {1, kSecond, 0, "bed.flac/50"}}, kSecond},
        {"a slide of the amplitude", {{1, 0, 0, "bed.flac/50"}, {1, kSecond, 1, "bed.flac/50"}}, kSecond},
        {"after a silence", {{1, 0, 0, "bed.flac/50"}, {1, kSecond / 2, 0, "-"}, {1, kSecond, 0, "bed.flac/50"}}, 0},
        {"after a tone", {{1, 0, 0, "bed.flac/50"}, {1, kSecond / 2, 0, "300/1"}, {1, kSecond, 0, "bed.flac/50"}}, 0},
    };
    for (const continuation& c : cases) {
        SCOPED_TRACE(c.what);
        const bed_session s{frames, 2, c.events};
        const std::vector<int32_t> mix = s.sums(kSecond + 10);
        for (int32_t k = 0; k < 10; ++k)
            ASSERT_EQ(mix[2 * (kSecond + k)], scaled(frames[2 * static_cast<std::size_t>(c.frame_at_second + k)], kHalf));
    }
}

TEST(RecordingBed, BetweenTwoRecordingsNothingSlides) {
    // "~b.wav/25" after "bed.flac/50": the first holds steady up to the
    // second's time, which then starts from its own start.
    bed_session s{walk_frames(2 * kSecond, 13), 2, {{1, 0, 0, "bed.flac/50"}, {1, kSecond, 1, "b.wav/25"}}};
    const std::vector<int16_t> other = walk_frames(kSecond, 17);
    tono_ctx* ctx = tono_init(kSecond);
    ASSERT_EQ(tono_recording(ctx, "bed.flac", s.frames.data(), 2 * kSecond, 2), nullptr);
    ASSERT_EQ(tono_recording(ctx, "b.wav", other.data(), kSecond, 2), nullptr);
    for (const auto& e : s.events) ASSERT_EQ(tono_set(ctx, e.channel, e.time, e.slide, e.spec.c_str()), nullptr);
    std::vector<int32_t> mix(2 * static_cast<std::size_t>(kSecond + 10));
    tono_gen32(ctx, mix.data(), kSecond + 10);
    tono_term(ctx);
    for (const int32_t t : {0, kSecond / 2, kSecond - 1})
        EXPECT_EQ(mix[2 * t], scaled(s.frames[2 * static_cast<std::size_t>(t)], kHalf)) << t;
    for (int32_t k = 0; k < 10; ++k)
        EXPECT_EQ(mix[2 * (kSecond + k)], scaled(other[2 * static_cast<std::size_t>(k)], amplitude_of_percent(25)));
}

TEST(RecordingBed, WorkersAndSkipLandInsideTheThirdLoopAsRenderingDoes) {
    // A one-second recording, a slide and a fade on top: the third loop
    // begins near 2 s.
    const bed_session s{walk_frames(kSecond, 5), 2,
                        {{1, 0, 0, "bed.flac/40"}, {1, 2 * kSecond, 1, "bed.flac/20"}, {2, 0, 0, "A3+4/10"},
                         {3, kSecond, 1, "bed.flac/30"}, {3, 3 * kSecond, 1, "-"}}};
    constexpr int32_t kLength = 4 * kSecond;
    const uint16_t dither_at_start = dither_state();
    tono_ctx* reference_ctx = s.make();
    std::vector<int16_t> reference(2 * kLength);
    tono_gen(reference_ctx, reference.data(), kLength);
    tono_term(reference_ctx);

    const int32_t third_loop = 2 * kSecond - kFade + 777;
    const auto tail = [&](int32_t from) {
        return std::vector<int16_t>(reference.begin() + 2 * from, reference.end());
    };
    set_dither_state(dither_at_start);
    tono_ctx* ctx = s.make();
    tono_worker* w = tono_worker_new(ctx);
    ASSERT_EQ(tono_worker_seek(w, third_loop), 0);
    std::vector<int16_t> out(2 * static_cast<std::size_t>(kLength - third_loop));
    tono_worker_gen(w, out.data(), kLength - third_loop);
    EXPECT_EQ(out, tail(third_loop)) << "worker";
    tono_worker_free(w);

    set_dither_state(dither_at_start);
    tono_skip(ctx, third_loop);
    tono_gen(ctx, out.data(), kLength - third_loop);
    EXPECT_EQ(out, tail(third_loop)) << "tono_skip";
    tono_term(ctx);
}

TEST(RecordingBed, TextsOfOtherKindsStayTheirs) {
    // Names that begin like other kinds' texts are recordings; the other
    // kinds' texts are read as before.
    const std::vector<int16_t> frames = walk_frames(100, 1);
    struct text_case {
        const char* spec;
        int kind;
    } cases[] = {
        {"200.wav/50", TONO_KIND_RECORDING}, {"A4.FLAC/50", TONO_KIND_RECORDING}, {"pink.ogg/5", TONO_KIND_RECORDING},
        {"200@10.Opus/5", TONO_KIND_RECORDING}, {"dir/m69.mp3/1e1", TONO_KIND_RECORDING},
        {"200+10/50", TONO_KIND_BINAURAL}, {"m69.25/50", TONO_KIND_BINAURAL}, {"pink/20", TONO_KIND_NOISE},
        {"200@10/40", TONO_KIND_PULSE},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.spec);
        tono_ctx* ctx = tono_init(kSecond);
        const std::string spec = c.spec;
        const std::string name = spec.substr(0, spec.rfind('/'));
        if (c.kind == TONO_KIND_RECORDING) {
            ASSERT_EQ(tono_recording(ctx, name.c_str(), frames.data(), 50, 2), nullptr);
        }
        ASSERT_EQ(tono_set(ctx, 1, 0, 0, c.spec), nullptr);
        tono_schedule_view* view = tono_view(ctx);
        const tono_voice_view& v = view->channels[0].voices[view->channels[0].count - 1];
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind == TONO_KIND_RECORDING) {
            EXPECT_STREQ(tono_view_recording(view, &v), name.c_str());
        } else {
            EXPECT_EQ(tono_view_recording(view, &v), nullptr);
        }
        tono_view_free(view);
        tono_term(ctx);
    }
}

TEST(RecordingBed, RefusesWhatItCannotPlay) {
    const std::vector<int16_t> frames = walk_frames(100, 1);
    tono_ctx* ctx = tono_init(kSecond);
    ASSERT_EQ(tono_recording(ctx, "rain.wav", frames.data(), 100, 2), nullptr);
    const auto message = [](char* text) {
        const std::string copy = text != nullptr ? text : "(accepted)";
        std::free(text);
        return copy;
    };
    const std::string bad_name =
        "Bad recording name, expecting a path without white space ending in .wav, .flac, .ogg, .opus or .mp3";
    EXPECT_EQ(message(tono_recording(ctx, "rain.aiff", frames.data(), 100, 2)), bad_name);
    EXPECT_EQ(message(tono_recording(ctx, "my rain.wav", frames.data(), 100, 2)), bad_name);
    EXPECT_EQ(message(tono_recording(ctx, ".wav", frames.data(), 100, 2)), bad_name);
    EXPECT_EQ(message(tono_recording(ctx, "a.wav", frames.data(), 100, 3)), "Bad recording, expecting 1 or 2 channels");
    EXPECT_EQ(message(tono_recording(ctx, "a.wav", frames.data(), 0, 2)), "Bad recording, expecting at least one frame");
    EXPECT_EQ(message(tono_recording(ctx, "a.wav", nullptr, 10, 2)), "Bad recording, expecting at least one frame");
    EXPECT_EQ(message(tono_recording(ctx, "rain.wav", frames.data(), 100, 2)), "Recording rain.wav is given already");

    EXPECT_EQ(message(tono_set(ctx, 1, 0, 0, "snow.wav/50")), "Recording not given: load it with tono_recording() first");
    for (const char* spec : {"rain.wav/", "rain.wav/x", "rain.wav/50 "})
        EXPECT_EQ(message(tono_set(ctx, 1, 0, 0, spec)), "Bad recording spec, expecting /<amp> at end") << spec;
    EXPECT_EQ(message(tono_set(ctx, 1, 0, 0, "rain.wav")), "Spec does not match any known voice type");
    for (const char* spec : {"my rain.wav/50", "beds/my\train.flac/20", "rain.wav /50"})
        EXPECT_EQ(message(tono_set(ctx, 1, 0, 0, spec)), "Bad recording spec, a recording's path cannot hold blanks")
            << spec;
    tono_term(ctx);
}

// The name a caller must give before a text's line: exactly the texts that
// tono_set() hands to the recording voice, whatever the rest of the text.
TEST(RecordingBed, SpecNamesTheRecordingTonoSetAsksFor) {
    struct Case {
        const char* spec;
        const char* name;  // null: no recording
    };
    for (const Case& c : {Case{"rain.wav/50", "rain.wav"}, Case{"beds/Surf.FLAC/30", "beds/Surf.FLAC"},
                          Case{"a/b.ogg/x/20", nullptr}, Case{"dir.wav/take.mp3/40", "dir.wav/take.mp3"}, Case{"x.opus/", "x.opus"},
                          Case{".wav/50", nullptr}, Case{"rain.wav", nullptr}, Case{"rain.aiff/50", nullptr},
                          Case{"200+4/10", nullptr}, Case{"-", nullptr}, Case{"", nullptr}}) {
        const char* name = "untouched";
        const std::size_t length = tono_spec_recording(c.spec, &name);
        if (c.name == nullptr) {
            EXPECT_EQ(length, 0u) << c.spec;
            EXPECT_STREQ(name, "untouched") << c.spec;
        } else {
            EXPECT_EQ(std::string(name, length), c.name) << c.spec;
        }
    }
    const char* name = nullptr;
    EXPECT_EQ(tono_spec_recording(nullptr, &name), 0u);
}

TEST(RecordingBed, TinyRecordingsLoopWhole) {
    // Too short for a crossfade: the frames repeat as they are.
    for (const int32_t length : {1, 3}) {
        SCOPED_TRACE(length);
        const bed_session s{walk_frames(length, 9), 2, {{1, 0, 0, "bed.flac/50"}}};
        const std::vector<int32_t> mix = s.sums(10);
        for (int32_t t = 0; t < 10; ++t) ASSERT_EQ(mix[2 * t], scaled(s.frames[2 * static_cast<std::size_t>(t % length)], kHalf));
    }
}

}  // namespace
}  // namespace zoverar::testing
