"""zoverar: exact binaural-beat sessions as numpy arrays.

A session is what ``tono-run`` plays: numbered channels of timed voice
events (binaural beats, noise beds, isochronic pulses, recordings), read
from a session file or text by the player's own loader, or scheduled event
by event. Its frames come out as numpy arrays whose bytes are those of the
``out.wav`` that ``tono-run -W`` writes for it, from any frame and on any
number of cores, and it writes every format the player writes::

    import zoverar
    s = zoverar.Session.load("examples/focus-blocks.txt")
    frames = s.render()            # (s.frames, 2) int16, left then right
    s.write("focus-blocks.flac")
    s.schedule["frame"]            # where each voice starts, in frames

Everything runs at 44100 frames per second; a session file's milliseconds
count 44 frames each.
"""

from __future__ import annotations

import operator
import os
import warnings

import numpy as np

from . import _zoverar

__all__ = ["Session", "SessionError", "SessionWarning", "Blocks", "FRAMES_PER_SECOND", "library_version"]

#: The iterator that Session.blocks() returns; its ``position`` is the
#: frame its next block starts at.
Blocks = _zoverar.Blocks

#: The release of zoverar this module belongs to (tono-run --version's first number).
__version__: str = _zoverar.RELEASE

#: Frames a second of every session, and of the arrays and files made of it.
FRAMES_PER_SECOND: int = _zoverar.FRAMES_PER_SECOND

#: A session file's millisecond is this many frames.
FRAMES_PER_MILLISECOND: int = _zoverar.FRAMES_PER_MILLISECOND

#: The most render threads a call uses, as for tono-run's --threads.
MOST_THREADS: int = _zoverar.MOST_THREADS


def library_version() -> str:
    """The version of the synthesis library's interface, as tono-run --version shows it."""
    return _zoverar.library_version()


class SessionError(ValueError):
    """A session line or event that the player refuses.

    ``str(error)`` is the player's message. ``line`` is the refused line's
    number in the file or text (1 for the first; for ``Session.set``, the
    number the event would have had) and ``text`` the line itself.
    """

    def __init__(self, message: str, line: int | None = None, text: str | None = None):
        super().__init__(message)
        self.message = message
        self.line = line
        self.text = text


class SessionWarning(UserWarning):
    """A warning of the player about a loaded session: a line that never
    sounds, one that plays otherwise than it reads, or channels that add up
    to more than full scale. The text is the player's."""


_KINDS = ("binaural", "noise", "pulse", "recording")
_COLOURS = ("white", "pink", "brown")

# The messages of a file that cannot be written, and the Python error each
# is raised as; the rest are OSError.
_WRITE_REFUSALS = ("Unknown output format:", "Sequence too long", "Can't write ")
# (the last also for the session's own file and a terminal)
_REASONS = {
    "No such file or directory": FileNotFoundError,
    "Permission denied": PermissionError,
    "Is a directory": IsADirectoryError,
    "Not a directory": NotADirectoryError,
}


def _write_error(message: str) -> Exception:
    if message.startswith(_WRITE_REFUSALS):
        return ValueError(message)
    for reason, kind in _REASONS.items():
        if message.endswith(": " + reason):
            return kind(message)
    return OSError(message)


def _whole_number(value, name: str) -> int:
    if isinstance(value, bool):
        raise TypeError(f"{name} must be an integer, not bool")
    try:
        return operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an integer, not {type(value).__name__}") from None


def _threads(threads) -> int:
    if threads is None:
        return _zoverar.usable_cores()
    count = _whole_number(threads, "threads")
    if not 1 <= count <= MOST_THREADS:
        raise ValueError(f"threads takes a number from 1 to {MOST_THREADS}: {count}")
    return count


def _file_name(path, what: str) -> str:
    if isinstance(path, os.PathLike):
        path = os.fspath(path)
    if isinstance(path, bytes):
        return os.fsdecode(path)
    if isinstance(path, str):
        return path
    raise TypeError(f"{what} must be str, bytes or os.PathLike, not {type(path).__name__}")


def _clock(frames: int) -> str:
    return _zoverar.clock_text(frames)


class Session:
    """A session of timed voice events on numbered channels.

    ``Session()`` is empty, for events scheduled one by one with
    :meth:`set`; :meth:`load` reads a session file or text as tono-run does.
    """

    def __init__(self) -> None:
        self._engine = _zoverar.Engine()
        self._name: str | None = None

    # Loading ------------------------------------------------------------

    @classmethod
    def load(cls, path_or_text) -> "Session":
        """Reads a session as tono-run does.

        ``path_or_text`` is a file name (``str`` without a line feed, or an
        ``os.PathLike``), whose recordings are found relative to its folder;
        or the session itself, as ``str`` holding at least one line feed or
        as ``bytes`` in any encoding tono-run reads (UTF-8 with or without a
        byte-order mark, UTF-16 with one), whose recordings are found from
        the working directory. For a one-line text use :meth:`from_text`.

        Raises :class:`SessionError` for a refused line (the player's
        message, with the line's number and text as ``line`` and ``text``),
        ``FileNotFoundError`` for a file that cannot be opened and
        ``OSError`` for one that cannot be read. The player's warnings (lines
        that never sound, values held to the engine's limits, channels
        louder than full scale together) are issued as
        :class:`SessionWarning`.
        """
        if isinstance(path_or_text, bytes):
            return cls.from_text(path_or_text)
        if isinstance(path_or_text, str) and ("\n" in path_or_text or "\r" in path_or_text):
            return cls.from_text(path_or_text)
        name = _file_name(path_or_text, "path_or_text")
        session = cls()
        session._name = name
        session._loaded(session._engine.load_file(name))
        return session

    @classmethod
    def from_text(cls, text) -> "Session":
        """Reads the session held in ``text`` (``str``, or ``bytes`` in any
        encoding tono-run reads), as :meth:`load` reads a text."""
        if isinstance(text, str):
            text = text.encode("utf-8")
        elif not isinstance(text, (bytes, bytearray, memoryview)):
            raise TypeError(f"text must be str or bytes, not {type(text).__name__}")
        session = cls()
        session._loaded(session._engine.load_text(bytes(text)))
        return session

    def _loaded(self, report: dict) -> None:
        end = report["end"]
        if end == "cannot_open":
            raise FileNotFoundError(report["message"])
        if end == "read_failed":
            raise OSError(report["message"])
        if end == "refused":
            text = report["text"].decode("utf-8", errors="replace")
            raise SessionError(report["message"], report["line"], text)
        for text in report["warnings"]:
            warnings.warn(text, SessionWarning, stacklevel=3)

    # Scheduling ---------------------------------------------------------

    def set(self, channel: int, ms: int, spec: str, *, slide: bool = False) -> None:
        """Schedules one event, as the line ``channel ms spec`` of a session
        file does: from ``ms`` (the file's milliseconds, 44 frames each) on,
        ``channel`` plays ``spec``, replacing whatever the channel had from
        then on. A leading ``~`` in ``spec``, or ``slide=True``, makes the
        channel slide into it.

        Raises :class:`SessionError` with the engine's text for a spec it
        refuses (for example ``Bad binaural beat spec, expecting /<amp> at
        end``) and with the player's for a channel or time out of its range;
        a value held to the engine's limits is warned of as
        :class:`SessionWarning`.
        """
        channel = _whole_number(channel, "channel")
        ms = _whole_number(ms, "ms")
        if not isinstance(spec, str):
            raise TypeError(f"spec must be str, not {type(spec).__name__}")
        if "\0" in spec:
            raise ValueError("spec must not hold a null character")
        end, message, warning = self._engine.set(str(channel), str(ms), spec, bool(slide))
        line = f"{channel} {ms} {'~' if slide and not spec.startswith('~') else ''}{spec}"
        if end != "placed":
            raise SessionError(message, self._engine.events + 1, line)
        if warning is not None:
            warnings.warn(warning, SessionWarning, stacklevel=2)

    # What the session holds ---------------------------------------------

    @property
    def frames(self) -> int:
        """The session's length in frames: its latest event and 200 ms (8800 frames) after it."""
        return self._engine.frames

    @property
    def seconds(self) -> float:
        """The session's length in seconds."""
        return self._engine.frames / FRAMES_PER_SECOND

    @property
    def rate(self) -> int:
        """Frames a second: 44100."""
        return FRAMES_PER_SECOND

    @property
    def peak(self) -> float:
        """The loudest sum of all channels' amplitudes, as a fraction of full
        scale (above 1.0 the mix wraps around into noise)."""
        return self._engine.peak()[0]

    @property
    def peak_frame(self) -> int:
        """The first frame at which :attr:`peak` is reached."""
        return self._engine.peak()[1]

    @property
    def peak_seconds(self) -> float:
        """The moment of :attr:`peak`, in seconds."""
        return self.peak_frame / FRAMES_PER_SECOND

    @property
    def schedule(self) -> np.ndarray:
        """Every voice that sounds, channel by channel in ascending order, as
        a numpy structured array, one record a voice (the rows of
        ``listing()``):

        - ``channel`` (int32), ``frame`` (int32: the first frame it sounds),
          ``seconds`` and ``ms`` (its start in seconds, and in the session
          file's milliseconds of 44 frames);
        - ``kind``: ``"binaural"``, ``"noise"``, ``"pulse"``, ``"recording"``
          or ``"silence"``;
        - ``carrier``, ``beat``, ``rate`` (Hz; the left tone of a beat is
          carrier + beat / 2, the right carrier - beat / 2; ``rate`` is a
          pulse's), ``amplitude`` (fraction of full scale, 0 to 1);
        - ``slides`` (bool: its settings move linearly into the next voice's);
        - ``colour`` (a noise's ``"white"``, ``"pink"`` or ``"brown"``, else
          ``""``) and ``recording`` (a recording's file name, else ``""``).
        """
        columns = self._engine.schedule()
        count = len(columns["frame"])
        names = columns["recording"]
        longest = max((len(n) for n in names), default=0)
        dtype = np.dtype(
            [
                ("channel", "i4"), ("frame", "i4"), ("seconds", "f8"), ("ms", "f8"),
                ("kind", "U9"), ("carrier", "f8"), ("beat", "f8"), ("rate", "f8"),
                ("amplitude", "f8"), ("slides", "?"), ("colour", "U5"),
                ("recording", f"U{max(longest, 1)}"),
            ]
        )
        table = np.zeros(count, dtype=dtype)
        table["channel"] = columns["channel"]
        table["frame"] = columns["frame"]
        table["seconds"] = columns["frame"] / FRAMES_PER_SECOND
        table["ms"] = columns["frame"] / FRAMES_PER_MILLISECOND
        kinds = np.array(_KINDS + ("silence",))
        kind = np.where(columns["silent"], len(_KINDS), columns["kind"])
        table["kind"] = kinds[kind] if count else []
        for field in ("carrier", "beat", "rate", "amplitude", "slides"):
            table[field] = columns[field]
        noise = (columns["kind"] == _KINDS.index("noise")) & ~columns["silent"]
        colours = np.array(_COLOURS)
        table["colour"] = np.where(noise, colours[columns["colour"]] if count else [], "")
        table["recording"] = names
        return table

    def listing(self) -> str:
        """The schedule as ``tono-run --list`` prints it: one line a voice,
        then the session's length and its peak."""
        return self._engine.listing()

    # Frames -------------------------------------------------------------

    def _stretch(self, start, frames, bytes_per_frame: int) -> tuple[int, int]:
        start = _whole_number(start, "start")
        length = self._engine.frames
        if not 0 <= start <= length:
            raise ValueError(f"start={start} lies outside the session's {length} frames")
        if frames is None:
            frames = length - start
        frames = _whole_number(frames, "frames")
        if frames < 0:
            raise ValueError(f"frames={frames} is negative")
        if frames > length - start:
            raise ValueError(
                f"start={start} and frames={frames} reach past the session's end at frame {length}"
            )
        need = frames * bytes_per_frame
        room = _zoverar.memory_room()
        if need > room:
            fit = room // bytes_per_frame
            raise MemoryError(
                f"{frames} frames take {need / 1e6:.0f} MB, and this process can have about "
                f"{room / 1e6:.0f} MB: ask for at most {fit} frames at a time, or read the session "
                f"with blocks()"
            )
        return start, frames

    def render(self, start: int = 0, frames: int | None = None, *, threads: int | None = None) -> np.ndarray:
        """The session's frames from ``start`` on (``frames`` of them, or to
        its end) as an ``(n, 2)`` int16 array, left then right: the bytes of
        those frames in the ``out.wav`` that ``tono-run -W`` writes. Seeking
        to ``start`` costs no rendering of the frames before it.

        ``threads`` (1 to 64; by default one per core this process may run
        on) render their own shares at once, with the GIL released; the
        frames are the same for any number. Raises ``ValueError`` for a
        stretch outside the session and ``MemoryError``, saying how many
        frames fit, for one larger than the memory left.
        """
        start, frames = self._stretch(start, frames, 4)
        return self._engine.render(start, frames, _threads(threads))

    def render_float(
        self, start: int = 0, frames: int | None = None, *, threads: int | None = None
    ) -> np.ndarray:
        """:meth:`render` as float32 in -1..1: each sample divided by 32768."""
        start, frames = self._stretch(start, frames, 8)
        return self._engine.render_float(start, frames, _threads(threads))

    def blocks(self, frames: int = 65536, start: int = 0, stop: int | None = None):
        """An iterator of the session's frames from ``start`` to ``stop``
        (by default its end) in ``(n, 2)`` int16 arrays of ``frames`` frames
        each (the last one shorter), for a session too long to hold whole.
        Together they are :meth:`render`'s frames. Scheduling the session
        anew (:meth:`set`) ends the iterator with ``RuntimeError``.
        """
        frames = _whole_number(frames, "frames")
        if frames < 1:
            raise ValueError(f"frames={frames}: a block holds at least 1 frame")
        start = _whole_number(start, "start")
        length = self._engine.frames
        stop = length if stop is None else _whole_number(stop, "stop")
        if not 0 <= start <= stop <= length:
            raise ValueError(f"start={start} and stop={stop} must lie within the session's {length} frames, in order")
        return self._engine.blocks(start, stop, min(frames, 1 << 30))

    def write(self, path, *, threads: int | None = None) -> None:
        """Writes the session to the file ``path`` in the format its
        extension names, as ``tono-run -W -o path`` does: ``.wav`` (or no
        extension), ``.flac``, ``.ogg``, ``.opus`` or ``.mp3``, in any case.
        The GIL is released while it renders and encodes.

        Raises ``ValueError`` for a name of no format it writes, a session
        too long for WAV, the session's own file (by any name) or a terminal,
        and ``OSError`` (``FileNotFoundError``,
        ``PermissionError``, ...) for a file that cannot be made or written,
        with the player's messages.
        """
        name = _file_name(path, "path")
        try:
            self._engine.write(name, _threads(threads) if threads is not None else 0)
        except _zoverar.PlayerMessage as failure:
            raise _write_error(str(failure)) from None

    def preview(self, start: int = 0, frames: int | None = None):
        """An ``IPython.display.Audio`` of ``frames`` frames from ``start``
        (by default up to 30 seconds), to listen to in a notebook. Needs
        IPython."""
        try:
            from IPython.display import Audio
        except ImportError:
            raise ImportError("preview() needs IPython, which is not installed") from None
        if frames is None:
            start = _whole_number(start, "start")
            frames = max(0, min(30 * FRAMES_PER_SECOND, self._engine.frames - start))
        samples = self.render_float(start, frames)
        return Audio(data=samples.T, rate=FRAMES_PER_SECOND, normalize=False)

    def __repr__(self) -> str:
        level, at, _ = self._engine.peak()
        channels = len(np.unique(self._engine.schedule()["channel"]))
        source = f" {self._name!r}" if self._name is not None else ""
        return (
            f"<zoverar.Session{source}: {channels} channel{'s' if channels != 1 else ''}, "
            f"{_clock(self.frames)} ({self.frames} frames), peak {level * 100:.1f} % at {_clock(at)}>"
        )
