// Recordings in a player built without libsndfile: a clear refusal of the
// first event that names one, before any output file is made.
#include "player_error.h"
#include "recording_decoder.h"

namespace player {

bool recordingsBuiltIn() { return false; }

DecodedRecording decodeRecording(const std::string&, const std::string& shown, const std::string& line, double) {
    error("Can't play recording %s: this tono-run was built without libsndfile, and plays no recordings: %s",
          shown.c_str(), line.c_str());
}

DecodedRecording decodeRecordingBytes(const unsigned char*, std::size_t, const std::string& shown,
                                      const std::string& line, double toRate) {
    return decodeRecording(shown, shown, line, toRate);
}

}  // namespace player
