// Redirecting a library's calls of the C library's printing functions
// through its own import slots, for each way a library may be built to
// reach them: through its procedure linkage table, bound lazily, and
// without that table (-fno-plt) and fortified (_FORTIFY_SOURCE, which
// calls __vfprintf_chk), bound at load time in read-only slots.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "import_slots.h"

extern "C" int fixture_print_linkage(std::FILE* to, const char* text);
extern "C" int fixture_print_fortified(std::FILE* to, const char* text);

namespace out_portaudio_test {
namespace {

int redirectedCalls = 0;

int countVfprintf(std::FILE*, const char*, std::va_list) {
    ++redirectedCalls;
    return 0;
}

int countVfprintfChk(std::FILE*, int, const char*, std::va_list) {
    ++redirectedCalls;
    return 0;
}

const out_portaudio::import_redirect counting[] = {
    {"vfprintf", reinterpret_cast<void*>(&countVfprintf)},
    {"__vfprintf_chk", reinterpret_cast<void*>(&countVfprintfChk)},
};

struct File {
    File() : handle(std::tmpfile()) {}
    ~File() { std::fclose(handle); }
    std::string text() const {
        std::fflush(handle);
        std::rewind(handle);
        std::string all;
        for (int c; (c = std::fgetc(handle)) != EOF;) all += static_cast<char>(c);
        return all;
    }
    std::FILE* handle;
};

struct BuildCase {
    const char* name;
    int (*print)(std::FILE*, const char*);
};

void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class Redirected : public ::testing::TestWithParam<BuildCase> {
protected:
    ~Redirected() override { out_portaudio::undo_import_redirects(); }
};

TEST_P(Redirected, CallsGoToTheReplacementUntilUndone) {
    const BuildCase& c = GetParam();
    const File out;
    redirectedCalls = 0;
    ASSERT_GT(out_portaudio::redirect_imports(reinterpret_cast<const void*>(c.print), counting, std::size(counting)),
              0u);
    c.print(out.handle, "dropped");
    EXPECT_EQ(redirectedCalls, 1);

    out_portaudio::undo_import_redirects();
    c.print(out.handle, "printed");
    EXPECT_EQ(redirectedCalls, 1);
    EXPECT_EQ(out.text(), "printed");
}

INSTANTIATE_TEST_SUITE_P(Builds, Redirected,
                         ::testing::Values(BuildCase{"LinkageTableLazy", fixture_print_linkage},
                                           BuildCase{"NoLinkageTableFortifiedBoundAtLoad", fixture_print_fortified}),
                         [](const auto& param) { return std::string(param.param.name); });

// The program's own calls always go where it meant.
TEST(RedirectImports, LeavesTheProgramItselfAlone) {
    EXPECT_EQ(out_portaudio::redirect_imports(reinterpret_cast<const void*>(&countVfprintf), counting,
                                              std::size(counting)),
              0u);
}

}  // namespace
}  // namespace out_portaudio_test
