"""The module's frames against the player's out.wav: whole sessions,
stretches from any frame, any number of threads, blocks and floats."""

import threading
import time
import warnings

import numpy as np
import pytest

import zoverar
from conftest import EXAMPLES, player_wav


def load_quietly(path):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", zoverar.SessionWarning)
        return zoverar.Session.load(path)


def stretches(length):
    """Where a stretch may start and how long it is: the first and last
    frame, a block's edge, the middle, and odd lengths across them."""
    return sorted({(0, 1), (0, min(length, 5000)), (length - 1, 1), (length, 0), (4095, 3),
                   (length // 2, min(length // 2, 77777)), (length // 3, length - length // 3)})


def test_render_is_the_players_file(session_file, tmp_path):
    expected = np.frombuffer(player_wav(session_file, tmp_path), dtype=np.int16).reshape(-1, 2)
    session = load_quietly(session_file)
    assert session.frames == len(expected)
    # One thread renders the short sessions whole; several render the long
    # ones, in pieces that meet at frames of every kind.
    for threads in ((1, 4) if session.frames < 4_000_000 else (4, 13)):
        whole = session.render(threads=threads)
        assert whole.dtype == np.int16 and whole.shape == (session.frames, 2)
        assert np.array_equal(whole, expected), threads
    for start, frames in stretches(session.frames):
        for threads in (1, 3):
            if threads == 1 and frames > 4_000_000:
                continue
            stretch = session.render(start, frames, threads=threads)
            assert stretch.shape == (frames, 2)
            assert np.array_equal(stretch, expected[start:start + frames]), (start, frames, threads)


def test_blocks_join_into_the_render():
    session = load_quietly(EXAMPLES / "quick-start.txt")
    whole = session.render()
    for size, start, stop in [(65536, 0, None), (1000, 12345, 200000), (1, 44000, 44010), (10**9, 0, None)]:
        blocks = list(session.blocks(size, start, stop))
        end = session.frames if stop is None else stop
        assert all(len(b) == size for b in blocks[:-1]) and len(blocks[-1]) <= size
        assert np.concatenate(blocks).tobytes() == whole[start:end].tobytes(), (size, start, stop)
    assert list(session.blocks(start=session.frames)) == []


def test_blocks_end_when_the_session_changes():
    session = zoverar.Session()
    session.set(1, 0, "200+10/30")
    session.set(1, 1000, "-")
    blocks = session.blocks(4096)
    next(blocks)
    session.set(2, 500, "pink/10")
    with pytest.raises(RuntimeError, match="changed"):
        next(blocks)
    # A fresh iterator reads the new schedule.
    assert np.concatenate(list(session.blocks(4096))).tobytes() == session.render().tobytes()


def test_render_float_is_the_samples_over_32768():
    session = zoverar.Session.from_text("1 0 200+10/60\n2 0 pink/39\n1 500 ~-\n")
    frames = session.render(100, 20000)
    floats = session.render_float(100, 20000, threads=4)
    assert floats.dtype == np.float32 and floats.shape == frames.shape
    assert np.array_equal(floats, frames.astype(np.float32) / 32768)
    assert floats.min() >= -1 and floats.max() < 1


def test_renders_on_several_python_threads_agree():
    session = zoverar.Session.from_text("1 0 200+10/30\n2 0 brown/30\n3 0 A3@4/30\n1 3000 ~300+4/30\n")
    expected = session.render(threads=1).tobytes()
    results = []
    workers = [threading.Thread(target=lambda: results.append(session.render(threads=2).tobytes())) for _ in range(4)]
    for worker in workers:
        worker.start()
    for worker in workers:
        worker.join()
    assert results == [expected] * 4


def test_renders_do_not_depend_on_what_was_rendered_before(tmp_path):
    # The dither runs on from frame to frame; every session starts it anew.
    text = "1 0 200+10/30\n1 2000 -\n"
    first = zoverar.Session.from_text(text).render()
    other = zoverar.Session.from_text("1 0 pink/50\n1 4000 -\n")
    other.render()
    other.write(tmp_path / "other.wav")
    assert zoverar.Session.from_text(text).render().tobytes() == first.tobytes()


def test_preview_is_a_notebook_audio_of_the_stretch(monkeypatch):
    import sys
    import types

    session = zoverar.Session.from_text("1 0 200+10/30\n1 40000 -\n")
    monkeypatch.setitem(sys.modules, "IPython", None)
    with pytest.raises(ImportError, match="^preview\\(\\) needs IPython, which is not installed$"):
        session.preview()

    class Audio:
        def __init__(self, data, rate, normalize):
            self.data, self.rate, self.normalize = data, rate, normalize

    display = types.ModuleType("IPython.display")
    display.Audio = Audio
    monkeypatch.setitem(sys.modules, "IPython", types.ModuleType("IPython"))
    monkeypatch.setitem(sys.modules, "IPython.display", display)
    heard = session.preview(start=1000)
    assert (heard.rate, heard.normalize) == (44100, False)
    assert heard.data.shape == (2, 30 * 44100)
    assert np.array_equal(heard.data.T, session.render_float(1000, 30 * 44100))
    assert session.preview(start=session.frames - 10, frames=10).data.shape == (2, 10)


@pytest.mark.parametrize("work", ["render", "render_float", "write", "blocks"])
def test_long_work_lets_other_python_threads_run(work, tmp_path):
    # While one thread renders or writes for a second or so, another keeps
    # running: the GIL is released for the work. Were it held, the other
    # thread would stand still for the whole work at once.
    session = load_quietly(EXAMPLES / "relax-descent.txt")
    stretch = session.frames
    jobs = {
        "render": lambda: session.render(0, stretch, threads=1),
        "render_float": lambda: session.render_float(0, stretch, threads=1),
        "write": lambda: session.write(tmp_path / "x.wav", threads=1),
        "blocks": lambda: [b for b in session.blocks(stretch, 0, stretch)],
    }
    worker = threading.Thread(target=jobs[work])
    beats = []
    started = time.monotonic()
    worker.start()
    while worker.is_alive():
        beats.append(time.monotonic())
        time.sleep(0.005)
    worker.join()
    took = time.monotonic() - started
    gaps = np.diff([started] + beats + [time.monotonic()])
    if took < 0.15:
        pytest.skip(f"the work took {took:.3f} s, too short to tell")
    assert gaps.max() < max(0.1, took / 2), (took, gaps.max())
