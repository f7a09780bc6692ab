// The installed package, as programs outside the build tree use it: the
// consumer programs built by prepare.cmake against a scratch prefix, once
// with static and once with shared libraries. Each must render, or play on
// the file device, exactly the frames the player writes for the same
// session; the installed player must write them too.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "alsa_config.h"
#include "child_process.h"
#include "raw_frames.h"
#include "temp_dir.h"

namespace consumer_test {
namespace {

namespace fs = std::filesystem;
using out_portaudio_test::readSamples;
using out_portaudio_test::Samples;
using out_portaudio_test::sameFrames;
using out_portaudio_test::withoutLeadingSilence;
using test_support::ChildResult;
using test_support::runChild;
using test_support::TempDir;
using test_support::withEnvironment;

// The frames of the session, as the player of the build tree writes them
// to out.wav behind its 44-byte header.
const Samples& sessionFrames() {
    static const Samples frames = [] {
        TempDir dir;
        const ChildResult run = runChild(TONO_RUN_PATH, {"-W", SESSION_PATH}, dir.path());
        if (run.status != 0) throw std::runtime_error("tono-run failed: " + run.err);
        return readSamples(dir.path() / "out.wav", 44);
    }();
    return frames;
}

std::string describe(const ChildResult& run) {
    return "exit status " + std::to_string(run.status) + ", stderr: " + run.err;
}

// One installed variant: its prefix and the programs built against it.
class Installed : public ::testing::TestWithParam<std::string> {
protected:
    fs::path work() const { return fs::path(CONSUMER_WORK) / GetParam(); }
    fs::path libdir() const { return work() / "prefix" / ZOVERAR_LIBDIR; }

    // The programs named `name`: built with CMake, and with cc from the
    // plain and the --static pkg-config lines.
    std::vector<fs::path> programs(const std::string& name) const {
        return {work() / "cmake" / name / name, work() / "cc" / name, work() / "cc" / (name + "-static")};
    }

    // What a program built with cc needs to find shared libraries installed
    // outside the system's paths; CMake builds record the path themselves.
    std::vector<std::string> environment() const { return {"LD_LIBRARY_PATH=" + libdir().string()}; }

    TempDir dir;
};

TEST_P(Installed, RenderProgramsReportThePackageVersionAndRenderTheSession) {
    for (const fs::path& program : programs("render")) {
        SCOPED_TRACE(program.string());
        const fs::path frames = dir.path() / "frames.raw";
        const ChildResult run = runChild(program.string(), {frames.string()}, dir.path(), withEnvironment(environment()));
        ASSERT_EQ(run.status, 0) << describe(run);
        // The interface's version from the library, and the release that
        // CMake's package or pkg-config gave the program.
        EXPECT_EQ(run.out, std::string("2.0.1 ") + ZOVERAR_RELEASE + "\n");
        EXPECT_TRUE(sameFrames(readSamples(frames), sessionFrames()));
        fs::remove(frames);
    }
}

TEST_P(Installed, PlayProgramsHandTheDeviceTheSessionsFrames) {
    for (const fs::path& program : programs("play")) {
        SCOPED_TRACE(program.string());
        const fs::path played = dir.path() / "played.raw";
        std::vector<std::string> env = environment();
        // The sound library's plugins keep allocations past their unloading,
        // which a sanitized program's leak check must not count as its own.
        env.push_back("LSAN_OPTIONS=" SOUND_PLUGIN_LEAKS_IGNORED);
        env.push_back(std::string(out_portaudio_test::configVariable) + "=" +
                      dir.write("asound.conf", out_portaudio_test::fileDeviceConfig(played)).string());
        const ChildResult run = runChild(program.string(), {}, dir.path(), withEnvironment(env));
        ASSERT_EQ(run.status, 0) << describe(run);
        // The stream may run on past the session's end, where every channel
        // has fallen silent and the device gets exact zeros.
        const auto rendered = static_cast<std::size_t>(std::stol(run.out));
        ASSERT_GE(rendered, 16384u);
        Samples expected = sessionFrames();
        expected.resize(2 * rendered, 0);
        EXPECT_TRUE(sameFrames(withoutLeadingSilence(readSamples(played)), withoutLeadingSilence(expected)));
        fs::remove(played);
    }
}

TEST_P(Installed, InstalledPlayerWritesTheSession) {
    // No help from the environment: the player finds its libraries itself.
    const ChildResult run = runChild((work() / "prefix" / "bin" / "tono-run").string(), {"-W", SESSION_PATH}, dir.path());
    ASSERT_EQ(run.status, 0) << describe(run);
    EXPECT_TRUE(sameFrames(readSamples(dir.path() / "out.wav", 44), sessionFrames()));
}

std::string variantName(const ::testing::TestParamInfo<std::string>& variant) { return variant.param; }

INSTANTIATE_TEST_SUITE_P(Package, Installed, ::testing::Values("static", "shared"), variantName);

// The version node of every symbol of the package, as the symbol map
// names it: the release that first had it.
const std::set<std::string> addedIn3_1 = {"tono_recording",       "tono_set_tagged",      "tono_spec_note",
                                          "tono_spec_recording",  "tono_view_first_over", "tono_view_recording"};
std::string versionNode(const std::string& symbol) { return addedIn3_1.count(symbol) ? "ZOVERAR_3.1" : "ZOVERAR_3.0"; }

// The dynamic symbols of an ELF file, by `nm -D` with `which` (defined or
// undefined only), each with the version node it is bound to ("" for none).
// The version nodes themselves, which nm lists as absolute symbols, are
// left out.
std::map<std::string, std::string> dynamicSymbols(const fs::path& file, const std::string& which) {
    TempDir dir;
    const ChildResult run = runChild(NM_PATH, {"-D", "--with-symbol-versions", which, file.string()}, dir.path());
    if (run.status != 0) throw std::runtime_error("nm failed: " + run.err);
    std::map<std::string, std::string> symbols;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;) parts.push_back(part);
        if (parts.size() < 2 || parts[parts.size() - 2] == "A") continue;
        const std::string& symbol = parts.back();
        const std::size_t at = symbol.find('@');
        if (at == std::string::npos) {
            symbols[symbol] = "";
        } else {
            const std::size_t node = symbol.find_first_not_of('@', at);
            symbols[symbol.substr(0, at)] = symbol.substr(node);
        }
    }
    return symbols;
}

// The library's soname, by `readelf`.
std::string soname(const fs::path& library) {
    TempDir dir;
    const ChildResult run = runChild(READELF_PATH, {"-d", library.string()}, dir.path());
    std::smatch match;
    const std::regex entry(R"(\(SONAME\)\s+Library soname: \[([^\]]*)\])");
    return std::regex_search(run.out, match, entry) ? match[1].str() : "(none)";
}

TEST(SharedLibraries, CarryTheirMajorVersionAndExportOnlyTheirOperations) {
    const fs::path libdir = fs::path(CONSUMER_WORK) / "shared" / "prefix" / ZOVERAR_LIBDIR;
    const std::string major = std::string(ZOVERAR_RELEASE).substr(0, std::string(ZOVERAR_RELEASE).find('.'));
    const struct {
        const char* name;
        const char* needed;  // one operation that must be there
    } libraries[] = {{"zoverar", "tono_init"}, {"out_portaudio", "tono_pa_start"}};
    for (const auto& library : libraries) {
        SCOPED_TRACE(library.name);
        const std::string file = std::string("lib") + library.name + ".so";
        // The link name leads through the soname to the library itself.
        ASSERT_TRUE(fs::exists(libdir / file));
        EXPECT_EQ(fs::read_symlink(libdir / file), file + "." + major);
        EXPECT_EQ(fs::read_symlink(libdir / (file + "." + major)), file + "." + ZOVERAR_RELEASE);
        EXPECT_EQ(soname(libdir / file), file + "." + major);

        const std::map<std::string, std::string> symbols = dynamicSymbols(libdir / file, "--defined-only");
        EXPECT_TRUE(symbols.count(library.needed));
        for (const auto& [symbol, node] : symbols) {
            EXPECT_EQ(symbol.rfind("tono_", 0), 0u) << symbol;
            EXPECT_EQ(node, versionNode(symbol)) << symbol;
        }
    }
}

// A program built against the shared libraries records the version node of
// every operation it calls, which is what lets a later library keep it
// running and an older one refuse it.
TEST(SharedLibraries, ProgramsLinkedAgainstThemRecordTheVersionOfEachOperation) {
    const fs::path work = fs::path(CONSUMER_WORK) / "shared";
    for (const fs::path& program : {work / "cmake" / "render" / "render", work / "cc" / "play"}) {
        SCOPED_TRACE(program.string());
        std::size_t operations = 0;
        for (const auto& [symbol, node] : dynamicSymbols(program, "--undefined-only")) {
            if (symbol.rfind("tono_", 0) != 0) continue;
            ++operations;
            EXPECT_EQ(node, versionNode(symbol)) << symbol;
        }
        EXPECT_GT(operations, 0u);
    }
}

}  // namespace
}  // namespace consumer_test
