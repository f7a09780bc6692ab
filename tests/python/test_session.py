"""Sessions as the player reads them: its refusals and warnings, with its
texts; what a session holds against tono-run --list; and sessions built
event by event, as tono_set() takes them."""

import warnings

import numpy as np
import pytest

import zoverar
from conftest import EXAMPLES, run_player


def loaded(text, folder):
    """The session `text` loaded from a file, with the warnings it gave,
    and what the player said of the same file."""
    path = folder / "session.txt"
    path.write_text(text)
    (folder / "fake.wav").write_text("no sound in here\n")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            outcome = zoverar.Session.load(path)
        except zoverar.SessionError as refusal:
            outcome = refusal
    return outcome, [w for w in caught if issubclass(w.category, zoverar.SessionWarning)], run_player(
        path, "--list", cwd=folder)


REFUSED = [
    # (the refused line, the start of the player's message)
    ("1 0 200+10", "Invalid line: Bad binaural beat spec, expecting /<amp> at end"),
    ("1 0 pink", "Invalid line: Bad noise spec, expecting /<amp> at end"),
    ("1 0 200@4", "Invalid line: Bad isochronic pulse spec, expecting @<rate>/<amp> at end"),
    ("1 0 hello/3", "Invalid line: Spec does not match any known voice type"),
    ("junk", "Unexpected line: junk"),
    ("1 0", "Unexpected line: 1 0"),
    ("99999999999 0 200/10", "Channel out of range: 99999999999 0 200/10"),
    ("1 99999999999 200/10", "Time out of range: 1 99999999999 200/10"),
    ("1 -48806000 -", "Events too far apart on channel 1: "),
    ("1 0 nothere.wav/30", "Can't open recording nothere.wav: No such file or directory: 1 0 nothere.wav/30"),
    ("2 0 fake.wav/30", "Can't read recording fake.wav: "),
]


@pytest.mark.parametrize("line, message", REFUSED)
def test_refused_lines_raise_the_players_message(line, message, tmp_path):
    refusal, _, player = loaded(f"# a comment\n1 0 200+10/10\n1 1000 -\n{line}\n", tmp_path)
    assert isinstance(refusal, zoverar.SessionError) and isinstance(refusal, ValueError)
    assert str(refusal).startswith(message)
    assert player.status == 1 and str(refusal) == "\n".join(player.errors).strip()
    assert (refusal.line, refusal.text) == (4, line)


WARNED = [
    # (a session, the warnings' beginnings, in the player's order)
    ("1 10000 300/20\n1 5000 250/20\n", ["Warning: line 1 (1 10000 300/20) never sounds: line 2 "]),
    ("1 0 pink/200\n1 1000 40000/10\n1 2000 200@0/10\n",
     ["Warning: line 1 (1 0 pink/200): amplitude 200 % is above 100 %, played at 100 %",
      "Warning: line 2 (1 1000 40000/10): ", "Warning: line 3 (1 2000 200@0/10): "]),
    ("1 0 200/60\n2 0 pink/30\n2 1000 ~brown/50\n", ["Warning: channels add up to "]),
    ("".join(f"{n} 1000 200/1\n{n} 500 200/1\n" for n in range(1, 13)),
     [f"Warning: line {2 * n - 1} (" for n in range(1, 11)] + ["Warning: 2 more lines never sound"]),
    # A line at or before the start that another replaces there sets the
    # channel's opening state.
    ("1 -500 200/10\n1 0 300/10\n1 0 400/10\n", []),
    ("1 0 200/10\n1 1000 ~300/20\n", []),
]


@pytest.mark.parametrize("text, expected", WARNED)
def test_warnings_are_the_players(text, expected, tmp_path):
    session, caught, player = loaded(text, tmp_path)
    assert isinstance(session, zoverar.Session)
    texts = [str(w.message) for w in caught]
    assert texts == player.errors
    assert len(texts) == len(expected) and all(t.startswith(e) for t, e in zip(texts, expected)), texts


def real_clock(frame):
    """A frame's moment as h:mm:ss.mmm, to the nearest millisecond."""
    ms = (frame * 1000 + 22050) // 44100
    return f"{ms // 3600000}:{ms // 60000 % 60:02}:{ms // 1000 % 60:02}.{ms % 1000:03}"


@pytest.mark.parametrize("name", ["quick-start.txt", "focus-blocks.txt", "wind-down.txt", "beds/surf-under-theta.txt"])
def test_listing_and_schedule_are_the_players(name, tmp_path):
    session = zoverar.Session.load(EXAMPLES / name)
    player = run_player(EXAMPLES / name, "-q", "--list", cwd=tmp_path)
    assert session.listing() == player.stdout
    # Each voice line of the listing against its record: start, carrier,
    # beat and amplitude in the listing's digits, channel by channel.
    listed = {}
    channel = None
    for line in player.stdout.splitlines()[1:]:
        if line.startswith("Channel "):
            channel = int(line.split()[1].rstrip(":"))
        elif channel is not None and line.startswith(" ") and line.split()[0].count(":") == 2:
            listed.setdefault(channel, []).append(line.split())
        else:
            channel = None
    table = session.schedule
    assert sorted(listed) == sorted(set(table["channel"]))
    for number, lines in listed.items():
        voices = table[table["channel"] == number]
        assert len(voices) == len(lines)
        for voice, fields in zip(voices, lines):
            assert fields[1] == str(round(voice["ms"]))
            assert fields[0] == real_clock(voice["frame"])
            if voice["kind"] == "silence":
                assert fields[2] == "silence"
            elif voice["kind"] == "binaural":
                assert fields[2:5] == [f"{voice['carrier']:.3f}", f"{voice['beat']:+.3f}",
                                       f"{voice['carrier'] + voice['beat'] / 2:.3f}"]
                assert fields[6] == f"{voice['amplitude'] * 100:.1f}"
            elif voice["kind"] == "noise":
                assert fields[2:4] == [voice["colour"], "noise"]
            elif voice["kind"] == "recording":
                assert fields[2] == voice["recording"]
            assert (fields[-1] == "slides") == voice["slides"]


def test_length_peak_and_schedule_of_a_session():
    session = zoverar.Session.from_text("2 0 pink/20\n1 1000 200+10/30\n1 2000 ~A3@4/40\n1 3000 ~-\n")
    assert session.frames == 3000 * 44 + 8800 and session.seconds == session.frames / 44100
    assert session.peak == pytest.approx(0.6) and session.peak_frame == 2000 * 44
    table = session.schedule
    assert list(table["channel"]) == [1, 1, 1, 1, 2]
    assert list(table["frame"]) == [0, 44000, 88000, 132000, 0]
    assert list(table["kind"]) == ["silence", "binaural", "pulse", "silence", "noise"]
    assert list(table["slides"]) == [False, False, True, False, False]
    assert table["beat"][1] == pytest.approx(10, abs=1e-4) and table["rate"][2] == pytest.approx(4, abs=1e-4)
    assert table["carrier"][2] == pytest.approx(220, abs=1e-3) and table["amplitude"][2] == pytest.approx(0.4)
    assert list(table["colour"]) == ["", "", "", "", "pink"]
    assert table["seconds"][1] == pytest.approx(44000 / 44100) and table["ms"][1] == 1000
    assert "2 channels" in repr(session) and "peak 60.0 % at 0:02.000" in repr(session)


def test_a_built_session_is_the_same_as_its_text(tmp_path):
    text = "1 0 200+10/30\n1 2000 ~300+4/30\n2 -500 pink/10\n1 5000 ~-\n3 100 A3@6/20\n"
    built = zoverar.Session()
    for line in text.splitlines():
        channel, ms, spec = line.split()
        built.set(int(channel), int(ms), spec)
    read = zoverar.Session.from_text(text)
    assert built.frames == read.frames and built.listing() == read.listing()
    assert np.array_equal(built.render(), read.render())
    built.write(tmp_path / "built.wav")
    read.write(tmp_path / "read.wav")
    assert (tmp_path / "built.wav").read_bytes() == (tmp_path / "read.wav").read_bytes()
    slid = zoverar.Session()
    slid.set(1, 0, "200+10/30")
    slid.set(1, 2000, "300+4/30", slide=True)
    marked = zoverar.Session()
    marked.set(1, 0, "200+10/30")
    marked.set(1, 2000, "~300+4/30")
    assert np.array_equal(slid.render(), marked.render())


SET_REFUSED = [
    # (channel, ms, spec, the message)
    (1, 0, "200+10", "Bad binaural beat spec, expecting /<amp> at end"),
    (1, 0, "pink", "Bad noise spec, expecting /<amp> at end"),
    (1, 0, "200@4", "Bad isochronic pulse spec, expecting @<rate>/<amp> at end"),
    (1, 0, "", "Spec does not match any known voice type"),
    (1, 0, "rain.flac/30", "Recording not given: load it with tono_recording() first"),
    (2**31, 0, "200/10", "Channel out of range: 2147483648 0 200/10"),
    (1, 48806247, "200/10", "Time out of range: 1 48806247 200/10"),
    (1, -10**30, "200/10", f"Time out of range: 1 {-10**30} 200/10"),
]


@pytest.mark.parametrize("channel, ms, spec, message", SET_REFUSED)
def test_set_refuses_as_the_engine_does(channel, ms, spec, message):
    session = zoverar.Session()
    session.set(3, 100, "200/10")
    with pytest.raises(zoverar.SessionError) as refusal:
        session.set(channel, ms, spec)
    assert str(refusal.value) == message
    assert refusal.value.line == 2


def test_set_refuses_a_channel_spanning_too_long_and_warns_of_held_values():
    session = zoverar.Session()
    session.set(1, 48806000, "200/10")
    with pytest.raises(zoverar.SessionError, match="^Events too far apart on channel 1: "):
        session.set(1, -1000, "-")
    with pytest.warns(zoverar.SessionWarning, match=r"^Warning: 2 0 pink/200: amplitude 200 % is above 100 %, "
                                                     r"played at 100 %$"):
        session.set(2, 0, "pink/200")


@pytest.mark.parametrize("encoded", [
    b"\xef\xbb\xbf1 0 200+10/30\r\n1 1000 -\r\n",
    "1 0 200+10/30\n1 1000 -\n".encode("utf-16"),
    "1 0 200+10/30\r1 1000 -\r".encode("utf-16-be").join([b"\xfe\xff", b""]),
])
def test_texts_in_every_encoding_the_player_reads_load_alike(encoded):
    plain = zoverar.Session.from_text("1 0 200+10/30\n1 1000 -\n")
    for session in (zoverar.Session.load(encoded), zoverar.Session.from_text(encoded)):
        assert session.listing() == plain.listing()
        assert np.array_equal(session.render(), plain.render())
