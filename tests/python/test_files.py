"""Writing a session in every format the player writes, read back, and the
player's messages for a file that cannot be written."""

import os
import time

import numpy as np
import pytest
import soundfile

import zoverar
from conftest import run_player

SESSION = "1 0 200+10/40\n2 0 pink/10\n1 3000 ~A3@4/30\n1 6000 ~-\n"

FORMATS = [
    # (extension, what soundfile reads it as, at what rate, whether the
    # player's own file is the same byte for byte: an Ogg stream's serial
    # number is new in every file)
    (".wav", "WAV", 44100, True),
    (".flac", "FLAC", 44100, True),
    (".mp3", "MP3", 44100, True),
    (".ogg", "OGG", 44100, False),
    (".opus", "OGG", 48000, False),
    (".FLAC", "FLAC", 44100, True),
]


@pytest.mark.parametrize("extension, kind, rate, same_bytes", FORMATS)
def test_each_format_reads_back_as_the_players_file(extension, kind, rate, same_bytes, tmp_path):
    (tmp_path / "session.txt").write_text(SESSION)
    session = zoverar.Session.load(tmp_path / "session.txt")
    ours, theirs = tmp_path / f"ours{extension}", tmp_path / f"theirs{extension}"
    session.write(ours, threads=3)
    assert run_player(tmp_path / "session.txt", "-q", "-o", str(theirs), cwd=tmp_path).status == 0
    info = soundfile.info(str(ours))
    assert (info.format, info.samplerate, info.channels) == (kind, rate, 2)
    frames, _ = soundfile.read(str(ours), dtype="int16")
    if same_bytes:
        assert ours.read_bytes() == theirs.read_bytes()
    else:
        assert np.array_equal(frames, soundfile.read(str(theirs), dtype="int16")[0])
    if kind in ("WAV", "FLAC"):
        assert np.array_equal(frames, session.render())
    else:
        assert abs(len(frames) - session.frames * rate / 44100) < 0.05 * rate


WRITE_ERRORS = [
    # (the name, the error, the player's message)
    ("out.aiff", ValueError, "Unknown output format: {}; tono-run writes .wav, .flac, .ogg, .opus and .mp3"),
    ("missing/out.wav", FileNotFoundError, "Can't create {}: No such file or directory"),
    ("missing/out.flac", FileNotFoundError, "Can't create {}: No such file or directory"),
    (".", IsADirectoryError, "Can't create {}: Is a directory"),
]


@pytest.mark.parametrize("name, error, message", WRITE_ERRORS)
def test_a_file_that_cannot_be_written_raises_the_players_message(name, error, message, tmp_path):
    session = zoverar.Session.from_text(SESSION)
    path = str(tmp_path / name)
    with pytest.raises(error) as raised:
        session.write(path)
    assert str(raised.value) == message.format(path)


def test_a_session_too_long_for_wav_is_refused_before_the_file_is_made(tmp_path):
    session = zoverar.Session.from_text("1 0 200/10\n1 30000000 -\n")
    with pytest.raises(ValueError, match=r"^Sequence too long for .*long.wav: 1320008800 frames, at most 1073741814; "
                                         r"a .flac, .ogg, .opus or .mp3 file holds it$"):
        session.write(tmp_path / "long.wav")
    assert not os.path.exists(tmp_path / "long.wav")


def test_a_file_named_dash_is_a_file(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    zoverar.Session.from_text(SESSION).write("-")
    assert (tmp_path / "-").stat().st_size == 44 + 4 * zoverar.Session.from_text(SESSION).frames


def test_writing_leaves_the_interpreters_alarm_handler_in_place(tmp_path):
    # The player's writer takes SIGALRM for its stops; Python's own handler
    # must still run after a write.
    import signal

    rang = []
    previous = signal.signal(signal.SIGALRM, lambda *_: rang.append(True))
    try:
        zoverar.Session.from_text(SESSION).write(tmp_path / "x.wav")
        signal.setitimer(signal.ITIMER_REAL, 0.01)
        time.sleep(0.2)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert rang == [True]


def test_the_session_file_itself_and_a_terminal_are_refused(tmp_path):
    path = tmp_path / "session.txt"
    path.write_text(SESSION)
    (tmp_path / "link.wav").symlink_to(path)
    session = zoverar.Session.load(path)
    for name in (path, tmp_path / "link.wav"):
        with pytest.raises(ValueError) as raised:
            session.write(name)
        assert str(raised.value) == f"Can't write {name}: it is the session file {path}"
    assert path.read_text() == SESSION
    controller, terminal = os.openpty()
    try:
        name = os.ttyname(terminal)
        with pytest.raises(ValueError) as raised:
            session.write(name)
        assert str(raised.value) == f"Can't write binary sound data into a terminal: {name}"
    finally:
        os.close(controller)
        os.close(terminal)
