/* Preloaded into the player by tests: makes one write to a named file fail
 * with EIO, as a disk does after a transient fault, while every write before
 * and after it goes through. The file is the one whose path ends in
 * $ZOVERAR_FAILING_FILE; the write that fails is the one that would carry
 * the bytes written to it past $ZOVERAR_FAILING_AT. Writes to other files
 * and streams are left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef size_t (*fwrite_fn)(const void*, size_t, size_t, FILE*);

static int names_failing_file(FILE* stream) {
    const char* suffix = getenv("ZOVERAR_FAILING_FILE");
    if (suffix == NULL || *suffix == '\0') return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(stream));
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    const size_t length = strlen(suffix);
    return (size_t)n >= length && strcmp(path + n - length, suffix) == 0;
}

size_t fwrite(const void* bytes, size_t size, size_t count, FILE* stream) {
    static fwrite_fn real;
    static unsigned long long written;
    static int failed;
    if (real == NULL) real = (fwrite_fn)dlsym(RTLD_NEXT, "fwrite");
    if (!__atomic_load_n(&failed, __ATOMIC_ACQUIRE) && names_failing_file(stream)) {
        const char* at = getenv("ZOVERAR_FAILING_AT");
        const unsigned long long limit = at != NULL ? strtoull(at, NULL, 10) : 0;
        written += (unsigned long long)size * count;
        if (written > limit) {
            __atomic_store_n(&failed, 1, __ATOMIC_RELEASE);
            errno = EIO;
            return 0;
        }
    }
    return real(bytes, size, count, stream);
}
