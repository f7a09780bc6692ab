// The Debian package that cpack made (the fixture of these tests), taken
// apart with dpkg-deb: what it says of itself, what it holds, and the
// player in it, run from where the package put it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"

namespace install_test {
namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::runChild;
using test_support::TempDir;

// The one package in the fixture's output directory.
fs::path packageFile() {
    std::vector<fs::path> debs;
    for (const auto& entry : fs::directory_iterator(PACKAGE_DIR))
        if (entry.path().extension() == ".deb") debs.push_back(entry.path());
    EXPECT_EQ(debs.size(), 1u) << "packages in " << PACKAGE_DIR;
    return debs.empty() ? fs::path() : debs.front();
}

// A field of the package's control file.
std::string field(const char* name) {
    const TempDir dir;
    const auto r = runChild(DPKG_DEB_PATH, {"--field", packageFile().string(), name}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::string value = r.out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// The package unpacked once, for all the tests.
class Package : public testing::Test {
protected:
    static void SetUpTestSuite() {
        unpacked = std::make_unique<TempDir>();
        const auto r = runChild(DPKG_DEB_PATH, {"-x", packageFile().string(), "."}, unpacked->path());
        ASSERT_EQ(r.status, 0) << r.err;
    }
    static void TearDownTestSuite() { unpacked.reset(); }
    static fs::path root() { return unpacked->path(); }
    static std::unique_ptr<TempDir> unpacked;
};

std::unique_ptr<TempDir> Package::unpacked;

TEST_F(Package, IsZoverarOfThisVersion) {
    EXPECT_EQ(field("Package"), "zoverar");
    EXPECT_EQ(field("Version"), PROJECT_VERSION);
    EXPECT_EQ(packageFile().filename().string().rfind("zoverar_" PROJECT_VERSION "_", 0), 0u);
}

TEST_F(Package, HoldsThePlayerTheLibraryAndTheirFiles) {
    const fs::path usr = root() / "usr";
    const fs::path lib = usr / ZOVERAR_LIBDIR;
    for (const fs::path& file : {
             usr / "bin/tono-run",
             usr / "share/man/man1/tono-run.1",
             usr / "share/bash-completion/completions/tono-run",
             usr / "share/doc/zoverar/README.md",
             usr / "include/zoverar.h",
             usr / "include/out_portaudio.h",
             lib / "cmake/zoverar/zoverarConfig.cmake",
             lib / "cmake/zoverar/zoverarConfigVersion.cmake",
             lib / "pkgconfig/zoverar.pc",
             lib / "pkgconfig/out_portaudio.pc",
         })
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
    for (const char* library : {"libzoverar.", "libout_portaudio."}) {
        bool found = false;
        for (const auto& entry : fs::directory_iterator(lib))
            found = found || entry.path().filename().string().rfind(library, 0) == 0;
        EXPECT_TRUE(found) << library << "* in " << lib;
    }
    // Every example session, and the recordings beside them, as they are in
    // the sources.
    for (const auto& example : fs::recursive_directory_iterator(EXAMPLES_DIR)) {
        if (!example.is_regular_file()) continue;
        const fs::path packaged = usr / "share/doc/zoverar/examples" / fs::relative(example.path(), EXAMPLES_DIR);
        EXPECT_EQ(readFile(packaged), readFile(example.path())) << packaged;
    }
    // The manual page and the completion are the ones this build made.
    EXPECT_EQ(readFile(usr / "share/man/man1/tono-run.1"), readFile(MANUAL_PAGE_PATH));
    EXPECT_EQ(readFile(usr / "share/bash-completion/completions/tono-run"), readFile(COMPLETION_PATH));
}

// Each shared library the packaged player links comes from a package that
// the Depends field names, so that installing the package brings it.
TEST_F(Package, DependsOnThePackagesOfTheLibrariesThePlayerLinks) {
    const std::string depends = ", " + field("Depends") + ",";
    const std::string player = (root() / "usr/bin/tono-run").string();
    const TempDir dir;
    // The libraries the player names itself, and where the loader finds them.
    const auto dynamic = runChild(READELF_PATH, {"--dynamic", player}, dir.path());
    ASSERT_EQ(dynamic.status, 0) << dynamic.err;
    std::set<std::string> needed;
    std::istringstream entries(dynamic.out);
    for (std::string line; std::getline(entries, line);) {
        const std::size_t start = line.find("(NEEDED)");
        if (start == std::string::npos) continue;
        const std::size_t open = line.find('[', start), close = line.find(']', start);
        needed.insert(line.substr(open + 1, close - open - 1));
    }
    const auto ldd = runChild(LDD_PATH, {player}, dir.path());
    ASSERT_EQ(ldd.status, 0) << ldd.err;
    std::istringstream lines(ldd.out);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t arrow = line.find(" => /");
        if (arrow == std::string::npos) continue;
        const std::size_t nameStart = line.find_first_not_of(" \t");
        if (needed.count(line.substr(nameStart, arrow - nameStart)) == 0) continue;
        const std::string path = line.substr(arrow + 4, line.find(" (", arrow) - arrow - 4);
        // dpkg knows a file by the name its package gave it.
        auto owner = runChild(DPKG_PATH, {"-S", path}, dir.path());
        if (owner.status != 0) owner = runChild(DPKG_PATH, {"-S", fs::canonical(path).string()}, dir.path());
        ASSERT_EQ(owner.status, 0) << path << ": " << owner.err;
        const std::string package = owner.out.substr(0, owner.out.find_first_of(":,"));
        const bool named = depends.find(", " + package + " ") != std::string::npos ||
                           depends.find(", " + package + ",") != std::string::npos ||
                           depends.find("| " + package + " ") != std::string::npos;
        EXPECT_TRUE(named) << path << " comes from " << package << ", which Depends does not name: " << depends;
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(needed.size())) << ldd.out;
}

// The packaged player, from where the package put it, renders a packaged
// example into the same out.wav as the build's own player.
TEST_F(Package, PlayerRendersAnExample) {
    const fs::path player = root() / "usr/bin/tono-run";
    const fs::path example = root() / "usr/share/doc/zoverar/examples/quick-start.txt";
    const TempDir packaged, built;
    const auto version = runChild(player.string(), {"--version"}, packaged.path());
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out.rfind("tono-run " PROJECT_VERSION "\n", 0), 0u) << version.out;

    const auto run = runChild(player.string(), {"-W", example.string()}, packaged.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const auto reference = runChild(TONO_RUN_PATH, {"-W", example.string()}, built.path());
    ASSERT_EQ(reference.status, 0) << reference.err;
    EXPECT_EQ(run.out, reference.out);
    const std::string wav = readFile(packaged.path() / "out.wav");
    EXPECT_GT(wav.size(), 44u);
    EXPECT_TRUE(wav == readFile(built.path() / "out.wav")) << "out.wav differs from the build's";
}

}  // namespace
}  // namespace install_test
