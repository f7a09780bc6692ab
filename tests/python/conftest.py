"""What the Python module's tests share: the player they are held to, run on
a session in a folder of its own, and sessions of every kind of voice."""

import os
import pathlib
import random
import subprocess

import pytest

PLAYER = os.path.abspath(os.environ.get("TONO_RUN", "tono-run"))
EXAMPLES = pathlib.Path(os.environ.get("ZOVERAR_EXAMPLES", pathlib.Path(__file__).parents[2] / "examples"))


class PlayerRun:
    """One run of tono-run: its exit status, its standard error's lines and
    its standard output."""

    def __init__(self, status, stdout, stderr):
        self.status = status
        self.stdout = stdout
        self.errors = stderr.splitlines()


def run_player(session, *options, cwd):
    done = subprocess.run([PLAYER, *options, str(session)], cwd=cwd, capture_output=True, text=True,
                          errors="replace", stdin=subprocess.DEVNULL, timeout=600)
    return PlayerRun(done.returncode, done.stdout, done.stderr)


def player_wav(session, folder):
    """The frames of the out.wav that tono-run -W writes for `session`."""
    out = folder / "player.wav"
    run = run_player(session, "-q", "-o", str(out), cwd=folder)
    assert run.status == 0, run.errors
    return out.read_bytes()[44:]


def random_session(seed):
    """A short session of every kind of voice on up to four channels, its
    lines out of order, with slides, silences, an event before the start and
    lines that cut others away; loud enough at times to wrap around."""
    rng = random.Random(seed)
    lines = []
    for channel in range(1, rng.randint(1, 4) + 1):
        for _ in range(rng.randint(1, 7)):
            ms = rng.choice([rng.randint(-2000, 0), rng.randint(0, 12000), rng.randint(0, 12000)])
            carrier = rng.choice(["200", "A3", "m57.5", "C#4v", str(rng.uniform(40, 900))[:7]])
            spec = rng.choice([
                f"{carrier}{rng.choice(['+', '-'])}{rng.uniform(0, 30):.2f}/{rng.uniform(0, 45):.1f}",
                f"{rng.choice(['white', 'pink', 'brown'])}/{rng.uniform(0, 40):.1f}",
                f"{carrier}@{rng.uniform(0.5, 12):.2f}/{rng.uniform(0, 40):.1f}",
                "-",
            ])
            lines.append(f"{channel} {ms} {'~' if rng.random() < 0.5 else ''}{spec}")
    rng.shuffle(lines)
    return "# a random session\n" + "\n".join(lines) + "\n"


# The examples, a random set of sessions of every voice, and a few that the
# examples do not show: a slide out of a silence before the start, a pulse
# into a pulse, a noise crossfading its colour, two kinds on one channel.
HAND_MADE = {
    "fade-in-before-start": "1 -3000 -\n1 2000 ~200+10/30\n1 4000 ~-\n",
    "pulse-into-pulse": "1 0 200@10/40\n1 3000 ~300@4/20\n1 3500 -\n",
    "noise-colours": "2 0 pink/0\n2 1000 ~pink/30\n2 3000 ~brown/21\n2 4000 ~white/10\n",
    "two-kinds-one-channel": "1 0 200+10/30\n1 1500 ~pink/30\n1 2500 A2@4/30\n1 3000 ~-\n",
}
EXAMPLE_NAMES = ["quick-start.txt", "focus-blocks.txt", "relax-descent.txt", "wind-down.txt",
                 "beds/surf-under-theta.txt"]
RANDOM_SEEDS = [1, 2, 3, 5, 8, 13, 21, 34]


@pytest.fixture
def folder(tmp_path):
    return tmp_path


@pytest.fixture(params=[f"example:{name}" for name in EXAMPLE_NAMES] + [f"seed:{seed}" for seed in RANDOM_SEEDS]
                + [f"text:{name}" for name in HAND_MADE])
def session_file(request, tmp_path_factory):
    """A session file of the examples, a random one or a hand-made one, as
    the player reads it."""
    kind, name = request.param.split(":", 1)
    if kind == "example":
        return EXAMPLES / name
    path = tmp_path_factory.mktemp(name) / "session.txt"
    path.write_text(random_session(int(name)) if kind == "seed" else HAND_MADE[name])
    return path
