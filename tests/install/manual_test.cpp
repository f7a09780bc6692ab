// tono-run's manual page as man renders it, and its bash completion as bash
// runs it: both must offer every option of the player's --help.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "help_options.h"
#include "temp_dir.h"

namespace install_test {
namespace {

using test_support::runChild;
using test_support::TempDir;
using test_support::withEnvironment;

std::string playerHelp() {
    const TempDir dir;
    const auto r = runChild(TONO_RUN_PATH, {"--help"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The manual page rendered as plain text, `width` columns wide.
std::string renderedManual(int width = 80) {
    const TempDir dir;
    const auto r = runChild(MAN_PATH, {"-l", MANUAL_PAGE_PATH}, dir.path(),
                            withEnvironment({"MANWIDTH=" + std::to_string(width), "LC_ALL=C.UTF-8"}));
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// The text of a section of the rendered page: from its heading, a line of
// its own in the first column, to the next heading.
std::string section(const std::string& page, const std::string& name) {
    const std::size_t start = page.find("\n" + name + "\n");
    if (start == std::string::npos) return "";
    std::size_t end = start + name.size() + 2;
    while (end < page.size() && (page[end] == ' ' || page[end] == '\n')) end = page.find('\n', end) + 1;
    return page.substr(start + name.size() + 2, end - start - name.size() - 2);
}

TEST(ManualPage, ListsEveryOptionOfTheHelp) {
    const std::vector<HelpOption> options = helpOptions(playerHelp());
    ASSERT_FALSE(options.empty());
    // So wide that no line is broken or hyphenated.
    const std::string list = "\n" + section(renderedManual(400), "OPTIONS");
    ASSERT_NE(list, "\n");
    // Each option is an item of its own: its spelling alone at the start of
    // a line, the description indented below it (or beside it, from the
    // same column, when the spelling is short), and the whole description.
    const std::string margin(7, ' ');
    for (const HelpOption& option : options) {
        const std::size_t at = list.find("\n" + margin + option.spelling);
        ASSERT_NE(at, std::string::npos) << option.spelling << " in:" << list;
        const std::size_t end = list.find("\n\n", at + 1);
        const std::string item = list.substr(at + 1, end - at - 1);
        const std::string term = item.substr(0, item.find('\n'));
        if (option.spelling.size() < margin.size())
            EXPECT_EQ(term.find_first_not_of(' ', margin.size() + option.spelling.size()), 2 * margin.size())
                << term;
        else
            EXPECT_EQ(term, margin + option.spelling);
        EXPECT_EQ(singleSpaced(item), option.spelling + " " + option.description);
    }
}

TEST(ManualPage, HasTheSectionsAUserLooksFor) {
    const std::string page = renderedManual();
    std::size_t last = 0;
    for (const char* name : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "SESSION FILES", "OUTPUT FORMATS",
                             "EXIT STATUS", "ENVIRONMENT", "EXAMPLES", "SEE ALSO"}) {
        const std::size_t at = page.find(std::string("\n") + name + "\n");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name << " out of order";
        EXPECT_NE(section(page, name).find_first_not_of(" \n"), std::string::npos) << name << " is empty";
        last = at;
    }
    EXPECT_NE(section(page, "NAME").find("tono-run - "), std::string::npos);
    EXPECT_NE(section(page, "SYNOPSIS").find("tono-run [options] <input-file>"), std::string::npos);
    // Every status the player ends with.
    const std::string statuses = "\n" + section(page, "EXIT STATUS");
    for (const char* status : {"0", "1", "130", "143"})
        EXPECT_NE(statuses.find(std::string("\n       ") + status + " "), std::string::npos) << status;
}

// What the completion offers for the command line `line`, the word being
// completed last (empty after a blank), in a directory holding a session,
// a picture and a folder.
std::vector<std::string> complete(const std::string& line) {
    const TempDir dir;
    dir.write("session.txt", "1 0 200+10/30\n");
    dir.write("plot.png", "");
    std::filesystem::create_directory(dir.path() / "sub");
    const std::string script =
        "source \"$1\" && source \"$2\" || exit 2\n"
        "COMP_LINE=$3; COMP_POINT=${#COMP_LINE}\n"
        "read -ra COMP_WORDS <<<\"$COMP_LINE\"\n"
        "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')\n"
        "COMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
        "_tono_run\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const auto r = runChild(BASH_PATH, {"--norc", "--noprofile", "-c", script, "bash", BASH_COMPLETION_PATH,
                                        COMPLETION_PATH, line},
                            dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> words;
    std::istringstream lines(r.out);
    for (std::string word; std::getline(lines, word);)
        if (!word.empty()) words.push_back(word);
    std::sort(words.begin(), words.end());
    return words;
}

const std::vector<std::string> allFiles = {"plot.png", "session.txt", "sub"};

TEST(Completion, OffersEveryOptionOfTheHelp) {
    std::vector<std::string> names;
    for (const HelpOption& option : helpOptions(playerHelp()))
        names.insert(names.end(), option.names.begin(), option.names.end());
    ASSERT_FALSE(names.empty());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(complete("tono-run -"), names);
}

// After an option that takes a file, file names; after one that takes a
// number, nothing, whichever the option is.
TEST(Completion, OffersFileNamesForTheOptionsThatTakeAFile) {
    for (const HelpOption& option : helpOptions(playerHelp())) {
        if (option.value.empty()) continue;
        const std::vector<std::string> expected = option.value == "FILE" ? allFiles : std::vector<std::string>{};
        for (const std::string& name : option.names)
            EXPECT_EQ(complete("tono-run -W " + name + " "), expected) << name;
    }
}

struct CompletionCase {
    const char* line;
    std::vector<std::string> words;
};

TEST(Completion, CompletesTheWordUnderWay) {
    const CompletionCase cases[] = {
        {"tono-run --pl", {"--plot"}},
        {"tono-run ", allFiles},                  // the session file
        {"tono-run -W -D ses", {"session.txt"}},  // after switches
        {"tono-run --plot p", {"plot.png"}},
        {"tono-run --threads 4 s", {"session.txt", "sub"}},
    };
    for (const CompletionCase& c : cases) EXPECT_EQ(complete(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace install_test
