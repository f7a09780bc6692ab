// The options beside -W and -D: help, version, the output file and the
// standard streams.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "case_name.h"
#include "player_run.h"
#include "wav_expect.h"
#include "zoverar.h"

namespace player_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* session = "# a fade and a second voice\n1 0 ~200+10/30\n2 150 A4-4/20\n";
constexpr const char* echo = "# a fade and a second voice\n   1        0 1 200+10/30\n   2      150 0 A4-4/20\n";

// Help ends the run at once, even before a session file it would open.
class Help : public testing::TestWithParam<ArgCase> {
protected:
    Sandbox box;
};

TEST_P(Help, OnStandardOutputWithStatusZero) {
    const RunResult r = box.run(GetParam().args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: tono-run [options] <input-file>\n", 0), 0u) << r.out;
    // Each option at the start of a line of the list, its description two
    // blanks after it or on the next line, so that the two can be told apart.
    for (const char* option : {"-W", "-D", "-q, --quiet", "-o, --output FILE", "-h, --help", "--version"}) {
        const std::string start = std::string("\n  ") + option;
        const std::size_t at = r.out.find(start);
        ASSERT_NE(at, std::string::npos) << option;
        const std::string after = r.out.substr(at + start.size(), 2);
        EXPECT_TRUE(after == "  " || after[0] == '\n') << option << ": '" << after << "'";
    }
    // The session file's format, with the loudness rule.
    EXPECT_NE(r.out.find("channel, time and spec"), std::string::npos);
    EXPECT_NE(r.out.find("100 %: louder wraps around into noise"), std::string::npos) << r.out;
    // Lines in any order, but each replaces what its channel had from then on.
    EXPECT_NE(r.out.find("Lines may come in any order, but each replaces whatever its\nchannel had from its time on"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(box.exists("out.wav"));
    // Readable on an 80-column terminal.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

INSTANTIATE_TEST_SUITE_P(Options, Help,
                         testing::Values(ArgCase{"Short", {"-h"}}, ArgCase{"Long", {"--help"}},
                                         ArgCase{"AfterSwitches", {"-W", "-D", "--help"}},
                                         ArgCase{"BeforeAFile", {"-h", "missing.txt"}}),
                         CaseName{});

TEST(Options, VersionOfPlayerAndLibrary) {
    Sandbox box;
    const RunResult r = box.run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string("tono-run ") + PROJECT_VERSION + "\nzoverar library " + tono_version() + "\n");
}

class OutputUsage : public testing::TestWithParam<ArgCase> {
protected:
    Sandbox box;
};

TEST_P(OutputUsage, IsAUsageError) {
    box.write("s.txt", session);
    const RunResult r = box.run(GetParam().args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, usageMessage);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(box.exists("out.wav"));
    EXPECT_FALSE(box.exists("s.txt.wav"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, OutputUsage,
    testing::Values(ArgCase{"OutputWithoutFileName", {"-W", "s.txt", "-o"}},
                    // The file name after -o is the output, so no session is left.
                    ArgCase{"OutputTakesTheLastArgument", {"-W", "-o", "s.txt"}},
                    ArgCase{"HelpAfterTheFile", {"s.txt", "--help"}}),
    CaseName{});

// What a plain -W run writes: the reference for the other outputs.
std::string plainOutWav(const Sandbox& box) {
    const RunResult r = box.run({"-W", "s.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    return box.read("out.wav");
}

TEST(Options, OutputFileInAnotherDirectory) {
    Sandbox box;
    box.write("s.txt", session);
    fs::create_directory(box.work() / ".." / "renders");
    const RunResult r = box.run({"-W", "--output", "../renders/fade.wav", "s.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, echo);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(box.exists("out.wav"));
    std::ifstream in(box.work() / ".." / "renders" / "fade.wav", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, plainOutWav(box));
}

TEST(Options, OutputFileThatCannotBeCreatedIsNamed) {
    Sandbox box;
    box.write("s.txt", session);
    const RunResult r = box.run({"-W", "-o", "no/such/dir/fade.wav", "s.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, echo);
    EXPECT_EQ(r.err, "Can't create no/such/dir/fade.wav: No such file or directory\n");
}

TEST(Options, TooLongForTheHeaderNamesTheOutputFile) {
    Sandbox box;
    box.write("s.txt", "1 24403024 -\n");
    const RunResult r = box.run({"-W", "-o", "long.wav", "s.txt"}, guardedAgainstHugeFiles());
    EXPECT_EQ(r.status, 1);
    // A file the user named is told which formats hold the session.
    const std::string advice = TONO_RUN_ENCODES ? "; a .flac, .ogg, .opus or .mp3 file holds it" : "";
    EXPECT_EQ(r.err, "Sequence too long for long.wav: 1073741856 frames, at most 1073741814" + advice + "\n");
    EXPECT_FALSE(box.exists("long.wav"));
}

// "-o -": the WAV stream on standard output, read as it arrives by a WAV
// reader through a pipe; the record of the run moves to standard error.
TEST(Options, WavStreamOnStandardOutputThroughAPipe) {
    Sandbox box;
    box.write("s.txt", session);
    const std::string expected = plainOutWav(box);
    const RunResult dumped = box.run({"-W", "-D", "--list", "s.txt"});
    ASSERT_EQ(dumped.status, 0);

    const fs::path pipe = box.work() / ".." / "stream";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    SF_INFO info{};
    std::vector<int16_t> samples;
    std::thread reader([&] {
        SNDFILE* file = sf_open(pipe.c_str(), SFM_READ, &info);
        if (file == nullptr) return;
        int16_t block[2 * 1024];
        for (sf_count_t n; (n = sf_readf_short(file, block, 1024)) > 0;) samples.insert(samples.end(), block, block + 2 * n);
        sf_close(file);
    });
    RunOptions options;
    options.stdoutPath = pipe.string();
    const RunResult r = box.run({"-W", "-D", "--list", "-o", "-", "s.txt"}, options);
    reader.join();
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, dumped.out);  // the echo, comment, dump and listing, unchanged
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    ASSERT_EQ(samples.size() * 2, expected.size() - 44);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2), expected.substr(44));
}

// The stream on standard output is byte for byte the file -W writes.
TEST(Options, WavStreamOnStandardOutputIsTheFile) {
    Sandbox box;
    box.write("s.txt", session);
    const std::string expected = plainOutWav(box);
    RunOptions options;
    options.stdoutPath = (box.work() / ".." / "stream.wav").string();
    const RunResult r = box.run({"-W", "-o", "-", "s.txt"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, echo);
    std::ifstream in(options.stdoutPath, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), expected);
}

// "-" as the session file reads standard input, here from a pipe.
TEST(Options, SessionFromStandardInput) {
    Sandbox box;
    box.write("s.txt", session);
    const std::string expected = plainOutWav(box);
    box.write("out.wav", "");
    const RunResult r = test_support::runChild(
        "/bin/sh", {"-c", std::string("cat s.txt | '") + TONO_RUN_PATH + "' -W -D -"}, box.work());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind(std::string(echo) + "Sampling rate: 44100\n", 0), 0u) << r.out;
    EXPECT_EQ(box.read("out.wav"), expected);
}

}  // namespace
}  // namespace player_test
