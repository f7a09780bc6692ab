// A real file system that fills up: a small tmpfs mounted beside a test's
// sandbox, for the writers' failure paths. Only root may mount one (CI runs
// as root); elsewhere the test is skipped with the reason.
#pragma once

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "player_run.h"

namespace player_test {

// `Base` is the gtest fixture to derive from (testing::Test or a
// TestWithParam); `size` the mount's size option, such as "128k".
template <typename Base>
class SmallFileSystemFixture : public Base {
protected:
    explicit SmallFileSystemFixture(const char* size) : size_(size) {}

    void SetUp() override {
        std::filesystem::create_directory(mountPoint);
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system takes root";
        const std::string options = std::string("size=") + size_;
        if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
            GTEST_SKIP() << "a small file system could not be mounted: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_) umount2(mountPoint.c_str(), MNT_DETACH);
    }

    Sandbox box;
    // "../small/" from the sandbox's working folder.
    std::filesystem::path mountPoint = box.work() / ".." / "small";

private:
    const char* size_;
    bool mounted_ = false;
};

}  // namespace player_test
