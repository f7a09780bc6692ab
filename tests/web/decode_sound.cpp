// Decodes a sound file that libsndfile reads (FLAC, Ogg Vorbis, Opus, MP3,
// WAV) and writes its frames to standard output as 16-bit stereo in the
// machine's byte order: the browser test's way of counting and comparing
// the frames of the page's files and the player's.
//
//   decode_sound FILE > frames.raw
#include <sndfile.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: decode_sound FILE\n");
        return 2;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[1], SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "Can't read %s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    if (info.channels != 2) {
        std::fprintf(stderr, "%s has %d channels, not 2\n", argv[1], info.channels);
        return 1;
    }
    std::vector<short> frames(2 * 65536);
    sf_count_t read = 0;
    while ((read = sf_readf_short(file, frames.data(), 65536)) > 0)
        if (std::fwrite(frames.data(), 4, static_cast<std::size_t>(read), stdout) != static_cast<std::size_t>(read)) return 1;
    sf_close(file);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
