/* Renders the session into a file of raw frames (interleaved 16-bit left and
   right samples, native byte order) and prints the library's interface
   version and the package release it was built against. */
#include "../session.h"

int main(int argc, char **argv) {
    int16_t block[2 * 1000];
    int32_t done = 0;
    FILE *out;
    tono_ctx *ctx;
    if (argc != 2) {
        fprintf(stderr, "usage: render <frames-file>\n");
        return 2;
    }
    ctx = session_context();
    if (ctx == NULL) return 1;
    out = fopen(argv[1], "wb");
    if (out == NULL) {
        fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    while (done < session_frames) {
        const int32_t n = session_frames - done < 1000 ? session_frames - done : 1000;
        tono_gen(ctx, block, n);
        fwrite(block, sizeof block[0], 2 * (size_t)n, out);
        done += n;
    }
    tono_term(ctx);
    if (fclose(out) != 0) return 1;
    printf("%s %s\n", tono_version(), PACKAGE_VERSION);
    return 0;
}
