// A host program's own handlers for the diagnostics of the sound libraries
// under PortAudio, and an error of the sound library to send them.
#pragma once

namespace out_portaudio_test {

// Installs handlers of the host's own for ALSA's errors and JACK's errors
// and messages, which count what reaches them; the libraries' defaults
// come back when it goes.
class HostHandlers {
public:
    HostHandlers();
    ~HostHandlers();
    HostHandlers(const HostHandlers&) = delete;
    HostHandlers& operator=(const HostHandlers&) = delete;

    // Whether the libraries call these handlers now.
    bool installed() const;
    // How many ALSA errors reached the handler.
    int alsaErrors() const;
};

// Makes the sound library report one error: it opens a card that is not
// there.
void provokeAlsaError();

}  // namespace out_portaudio_test
