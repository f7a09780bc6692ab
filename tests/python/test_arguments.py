"""Wrong types and values for every call: the error a Python user expects,
with a text that says what was wrong, never a crash."""

import subprocess
import sys
import textwrap

import pytest

import zoverar

SESSION = "1 0 200+10/30\n1 1000 -\n"
LENGTH = 1000 * 44 + 8800


def session():
    return zoverar.Session.from_text(SESSION)


BAD_CALLS = [
    # (what is called, the error, its text)
    (lambda: zoverar.Session.load(42), TypeError, "path_or_text must be str, bytes or os.PathLike, not int"),
    (lambda: zoverar.Session.load("no such session.txt"), FileNotFoundError, "Can't open file: no such session.txt"),
    (lambda: zoverar.Session.load("/"), OSError, "Can't read file: /"),
    (lambda: zoverar.Session.from_text(None), TypeError, "text must be str or bytes, not NoneType"),
    (lambda: zoverar.Session().set("1", 0, "200/10"), TypeError, "channel must be an integer, not str"),
    (lambda: zoverar.Session().set(1, 0.5, "200/10"), TypeError, "ms must be an integer, not float"),
    (lambda: zoverar.Session().set(1, True, "200/10"), TypeError, "ms must be an integer, not bool"),
    (lambda: zoverar.Session().set(1, 0, 200), TypeError, "spec must be str, not int"),
    (lambda: zoverar.Session().set(1, 0, "200/10\0"), ValueError, "spec must not hold a null character"),
    (lambda: session().render(-1), ValueError, f"start=-1 lies outside the session's {LENGTH} frames"),
    (lambda: session().render(LENGTH + 1), ValueError, f"start={LENGTH + 1} lies outside the session's {LENGTH} frames"),
    (lambda: session().render(0, -5), ValueError, "frames=-5 is negative"),
    (lambda: session().render(10, LENGTH), ValueError,
     f"start=10 and frames={LENGTH} reach past the session's end at frame {LENGTH}"),
    (lambda: session().render_float(0, 10**12), ValueError,
     f"start=0 and frames={10**12} reach past the session's end at frame {LENGTH}"),
    (lambda: session().render(1.5), TypeError, "start must be an integer, not float"),
    (lambda: session().render(frames="all"), TypeError, "frames must be an integer, not str"),
    (lambda: session().render(threads=0), ValueError, "threads takes a number from 1 to 64: 0"),
    (lambda: session().render(threads=65), ValueError, "threads takes a number from 1 to 64: 65"),
    (lambda: session().render_float(threads=2.0), TypeError, "threads must be an integer, not float"),
    (lambda: session().blocks(0), ValueError, "frames=0: a block holds at least 1 frame"),
    (lambda: session().blocks(stop=LENGTH + 1), ValueError,
     f"start=0 and stop={LENGTH + 1} must lie within the session's {LENGTH} frames, in order"),
    (lambda: session().write(3), TypeError, "path must be str, bytes or os.PathLike, not int"),
    (lambda: session().write("x.wav", threads=-1), ValueError, "threads takes a number from 1 to 64: -1"),
]


@pytest.mark.parametrize("call, error, text", BAD_CALLS)
def test_bad_arguments_raise_the_expected_error(call, error, text):
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value) == text


def test_a_stretch_larger_than_memory_says_how_much_fits():
    # An hour of one channel (634 MB of frames) in a process that may map
    # only a little more than it has mapped already.
    program = textwrap.dedent("""
        import resource, zoverar
        session = zoverar.Session.from_text("1 0 200+10/30\\n1 3600000 -\\n")
        mapped = int(next(l for l in open("/proc/self/status") if l.startswith("VmSize:")).split()[1]) * 1024
        resource.setrlimit(resource.RLIMIT_AS, (mapped + 300_000_000, resource.RLIM_INFINITY))
        try:
            session.render()
        except MemoryError as refusal:
            print(refusal)
            fit = int(str(refusal).split("ask for at most ")[1].split()[0])
            print(len(session.render(0, fit // 2)))
    """)
    done = subprocess.run([sys.executable, "-c", program], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    refusal, rendered = done.stdout.splitlines()
    assert refusal.startswith("158408800 frames take 634 MB, and this process can have about ")
    assert refusal.endswith(" frames at a time, or read the session with blocks()")
    assert 0 < int(rendered) < 158408800
