// The codec module's decoder of recordings, which the page's recording
// worker drives: a file's bytes in, decoded and resampled by the player's
// own code to 16-bit frames at 44,100 Hz, or the player's message for a file
// that cannot be played.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Decodes the `size` bytes at `bytes` (room the caller took with malloc and
// still owns), the recording `name` as the session writes it. 1 when
// decoded, its frames then at recording_samples(); 0 with the player's
// message, up to the event line it would end with, in recording_message().
int32_t recording_decode(const unsigned char *bytes, int32_t size, const char *name);

// The decoded recording: its samples, interleaved, its channels (1 or 2) and
// its frames; valid until the next recording_decode() or recording_release().
const int16_t *recording_samples(void);
int32_t recording_channels(void);
int32_t recording_frames(void);

// Lets the decoded frames go once the caller has copied them.
void recording_release(void);

const char *recording_message(void);

#ifdef __cplusplus
}
#endif
