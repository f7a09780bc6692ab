// What the engine renders for a schedule, worked out in a forked child.
#include "reference_render.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace out_portaudio_test {

namespace {

// A pipe may take only part of a large block, so the rest is offered again until all is written; a
// call interrupted by a signal is simply repeated.
bool writeAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// End of file before `size` bytes counts as failure. That is how each side notices that the other
// has closed its end.
bool readAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The child: waits for the count, renders, hands the frames over, and ends
// without running this process's exit handlers (the test framework's).
[[noreturn]] void renderInChild(int commands, int results, double rate, const std::vector<Event>& events) {
    int32_t count = 0;
    // Blocks until frames() sends a count. If the parent closes the pipe without asking, the read
    // fails and the child leaves quietly, with nothing rendered.
    if (!readAll(commands, &count, sizeof count)) _exit(0);
    tono_ctx* ctx = tono_init(rate);
    for (const Event& e : events) std::free(tono_set(ctx, e.channel, e.time, e.slide ? 1 : 0, e.spec));
    std::vector<int16_t> block(2 * 4096);
    while (count > 0) {
        // Renders in blocks of at most 4096 frames: a count of 10000 goes out as 4096, 4096 and
        // 1808.
        const int32_t n = count < 4096 ? count : 4096;
        tono_gen(ctx, block.data(), n);
        if (!writeAll(results, block.data(), static_cast<std::size_t>(n) * 2 * sizeof(int16_t))) _exit(2);
        count -= n;
    }
    tono_term(ctx);
    _exit(0);
}

}  // namespace

void schedule(tono_ctx* ctx, const std::vector<Event>& events) {
    for (const Event& e : events) {
        char* message = tono_set(ctx, e.channel, e.time, e.slide ? 1 : 0, e.spec);
        // The streamed texts are evaluated only when the expectation fails, so a null `message` is
        // never printed. A rejected event does not keep the later ones from being set.
        EXPECT_EQ(message, nullptr) << e.spec << ": " << message;
        std::free(message);
    }
}

ReferenceRender::ReferenceRender(double rate, std::vector<Event> events) {
    int commands[2];
    int results[2];
    if (pipe(commands) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    if (pipe(results) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    child_ = fork();
    if (child_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (child_ == 0) {
        // The child must drop its own copy of the writing end, or its read would never see end of
        // file and finish() would wait forever.
        close(commands[1]);
        close(results[0]);
        renderInChild(commands[0], results[1], rate, events);
    }
    close(commands[0]);
    // Likewise, with this copy closed, a child that dies early ends the parent's read instead of
    // leaving it hanging.
    close(results[1]);
    toChild_ = commands[1];
    fromChild_ = results[0];
}

ReferenceRender::~ReferenceRender() { finish(); }

Samples ReferenceRender::frames(int32_t count) {
    if (toChild_ < 0) throw std::logic_error("the reference frames were already taken");
    Samples samples(2 * static_cast<std::size_t>(count));
    const bool sent = writeAll(toChild_, &count, sizeof count);
    const bool got = sent && readAll(fromChild_, samples.data(), samples.size() * sizeof(int16_t));
    // Done before the throw, so the child is reaped on failure too, and a second call meets the
    // logic_error above.
    finish();
    if (!got) throw std::runtime_error("the reference render did not deliver " + std::to_string(count) + " frames");
    return samples;
}

void ReferenceRender::finish() {
    // Closing comes before waiting, because a child that was never asked for frames ends only when
    // this pipe closes. The -1 values make a repeated call, as from the destructor after frames(),
    // do nothing.
    if (toChild_ >= 0) close(toChild_);
    if (fromChild_ >= 0) close(fromChild_);
    toChild_ = fromChild_ = -1;
    if (child_ > 0) {
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
    }
}

}  // namespace out_portaudio_test
