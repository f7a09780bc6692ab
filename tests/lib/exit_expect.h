// A fatal error is seen in a child process that runs the statement and dies.
// Where a program cannot start one (WebAssembly under node), the case is
// skipped, saying so, rather than left out unseen.
#pragma once

#include <gtest/gtest.h>

#if GTEST_HAS_DEATH_TEST
#define EXPECT_EXIT_WHERE_SUPPORTED(statement, predicate, regex) EXPECT_EXIT(statement, predicate, regex)
#else
// The statement is still compiled, never run.
#define EXPECT_EXIT_WHERE_SUPPORTED(statement, predicate, regex)                                      \
    do {                                                                                           \
        if (false) { statement; }                                                                  \
        GTEST_SKIP() << "a fatal error needs a child process to die in, which this platform has not"; \
    } while (0)
#endif
