// "-W -o FILE": the format follows the file's extension, in any case; a
// name of no known format is refused before anything is read or written.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>

#include "case_name.h"
#include "player_run.h"
#include "sound_expect.h"

namespace player_test {
namespace {

// Whether the player under test writes the compressed formats: a Windows
// player, or one built without libsndfile, refuses them.
bool playerEncodes() { return TONO_RUN_ENCODES && !playerOnWindows(); }

struct NameCase {
    const char* name;
    const char* file;
    int format;  // what libsndfile finds in the file
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
};

class ChosenByName : public testing::TestWithParam<NameCase> {
protected:
    Sandbox box;
};

TEST_P(ChosenByName, WritesThatFormat) {
    const NameCase& c = GetParam();
    box.write("s.txt", "1 0 200+10/40\n");
    const RunResult r = box.run({"-W", "-o", c.file, "s.txt"});
    const bool encoded = (c.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV;
    if (encoded && !playerEncodes()) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Can't write " + std::string(c.file) +
                             ": this tono-run was built without libsndfile, and writes .wav only\n");
        EXPECT_FALSE(box.exists(c.file));
        return;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const SoundContent sound = readSound(box.work() / c.file);
    ASSERT_TRUE(sound.opened) << sound.error;
    EXPECT_EQ(sound.format, c.format);
    EXPECT_FALSE(box.exists("out.wav"));
}

constexpr int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

INSTANTIATE_TEST_SUITE_P(
    OutputFormat, ChosenByName,
    testing::Values(NameCase{"Wav", "s.wav", wav}, NameCase{"WavInCapitals", "S.WAV", wav},
                    NameCase{"NoExtension", "session", wav}, NameCase{"Flac", "s.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                    NameCase{"FlacInCapitals", "S.FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                    NameCase{"Ogg", "s.Ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                    NameCase{"Opus", "s.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
                    NameCase{"Mp3", "s.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
                    // Only the last extension counts.
                    NameCase{"LastExtension", "s.mp3.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16}),
    CaseName{});

class UnknownExtension : public testing::TestWithParam<ArgCase> {
protected:
    Sandbox box;
};

// Refused as the arguments are, before the session is read: no echo, no file.
TEST_P(UnknownExtension, RefusedWithTheFormatsListed) {
    const std::string& file = GetParam().args[0];
    box.write("s.txt", "1 0 200+10/40\n");
    const RunResult r = box.run({"-W", "-o", file, "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Unknown output format: " + file + "; tono-run writes .wav, .flac, .ogg, .opus and .mp3\n");
    EXPECT_FALSE(box.exists(file));
    EXPECT_FALSE(box.exists("out.wav"));
}

INSTANTIATE_TEST_SUITE_P(OutputFormat, UnknownExtension,
                         testing::Values(ArgCase{"Xyz", {"s.xyz"}}, ArgCase{"WavWithMore", {"s.wave"}},
                                         ArgCase{"KnownOneBeforeIt", {"s.flac.bak"}}),
                         CaseName{});

}  // namespace
}  // namespace player_test
