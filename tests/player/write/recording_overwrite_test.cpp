// The player never writes over a recording its session plays, nor the plot
// over the sound file: by whatever name or link, the run is refused before
// anything is written, and every file stays as it was.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "player_run.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

// A short recording, as libsndfile writes one; its bytes are what must stay.
void writeBed(const fs::path& path, int format) {
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(4410);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(8000 * std::sin(0.06 * static_cast<double>(i)));
    sf_writef_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

struct OverwriteCase {
    const char* name;
    const char* bed;                 // the recording the session plays, in the session's folder
    std::vector<std::string> links;  // each "link>target": a symbolic link made first, "link=target" a hard one
    std::vector<std::string> args;   // before the session file's name
    const char* message;
    friend void PrintTo(const OverwriteCase& c, std::ostream* os) { *os << c.name; }
};

class RecordingOverwrite : public testing::TestWithParam<OverwriteCase> {
protected:
    Sandbox box;
};

TEST_P(RecordingOverwrite, IsRefusedWithEveryFileIntact) {
    if (playerOnWindows()) GTEST_SKIP() << "the Windows player plays no recordings";
    const OverwriteCase& c = GetParam();
    const std::string bed = c.bed;
    writeBed(box.work() / bed, bed.ends_with(".flac") ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16 : SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    for (const std::string& link : c.links) {
        const std::size_t at = link.find_first_of(">=");
        const fs::path from = box.work() / link.substr(0, at);
        if (link[at] == '>')
            fs::create_symlink(link.substr(at + 1), from);
        else
            fs::create_hard_link(box.work() / link.substr(at + 1), from);
    }
    box.write("s.txt", "1 0 200+10/20\n2 0 " + bed + "/50\n1 1000 -\n");
    const std::string bedBytes = box.read(bed);
    const std::set<std::string> before = filesIn(box.work());

    std::vector<std::string> args = c.args;
    args.push_back("s.txt");
    const RunResult r = box.run(args);
    if (r.err.rfind("Can't plot:", 0) == 0) GTEST_SKIP() << "this tono-run draws no plots";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    EXPECT_EQ(box.read(bed), bedBytes);
    EXPECT_EQ(filesIn(box.work()), before) << "nothing else is written either";
}

INSTANTIATE_TEST_SUITE_P(
    Player, RecordingOverwrite,
    testing::Values(
        OverwriteCase{"OutWavIsTheBed", "out.wav", {}, {"-W"},
                      "Can't write out.wav: it is the recording out.wav that the session plays"},
        OverwriteCase{"OutputNamesTheBed", "v.flac", {}, {"-o", "v.flac"},
                      "Can't write v.flac: it is the recording v.flac that the session plays"},
        OverwriteCase{"OutputIsAHardLinkToTheBed", "bed.wav", {"other.wav=bed.wav"}, {"-o", "other.wav"},
                      "Can't write other.wav: it is the recording bed.wav that the session plays"},
        OverwriteCase{"PlotThroughALinkToTheBed", "bed.wav", {"link.png>bed.wav"}, {"--plot", "link.png"},
                      "Can't write plot file link.png: it is the recording bed.wav that the session plays"},
        OverwriteCase{"PlotThroughALinkToTheSoundFile", "bed.wav", {"link.png>both.wav"},
                      {"-o", "both.wav", "--plot", "link.png"},
                      "Can't write plot file link.png: it is the sound file both.wav"},
        OverwriteCase{"PlotThroughALinkToAnExistingSoundFile", "bed.wav", {"both.wav=bed.wav", "link.png>other.wav", "other.wav>both.wav"},
                      {"-o", "both.wav", "--plot", "link.png"},
                      "Can't write plot file link.png: it is the sound file both.wav"}),
    CaseName{});

// Another file of the same bytes is another file: the output is written.
TEST(RecordingOverwrite, ACopyOfTheBedIsWrittenOver) {
    if (playerOnWindows()) GTEST_SKIP() << "the Windows player plays no recordings";
    Sandbox box;
    writeBed(box.work() / "bed.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    fs::copy_file(box.work() / "bed.wav", box.work() / "out.wav");
    box.write("s.txt", "1 0 bed.wav/50\n1 500 -\n");
    const RunResult r = box.run({"-q", "-W", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(box.read("out.wav"), box.read("bed.wav"));
}

}  // namespace
}  // namespace player_test
