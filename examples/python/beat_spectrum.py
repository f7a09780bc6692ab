"""Render a session, plot the spectrum of each ear with the beat visible,
and save the session as FLAC.

    python3 examples/python/beat_spectrum.py [SESSION] [--at SECONDS]

SESSION defaults to examples/quick-start.txt. The plot (beat_spectrum.png)
shows the left and right ears' spectra around the carrier, from ten seconds
of sound at --at (by default where a beat holds steady longest): the two tones
stand the beat frequency apart, left above right for a positive beat. The
whole session is written to SESSION's name with .flac. Needs matplotlib
(Debian's python3-matplotlib) and the module (see the README, "Python").
"""

import argparse
import pathlib

import numpy as np

import zoverar


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("session", nargs="?", default=str(here.parent / "quick-start.txt"))
    parser.add_argument("--at", type=float, help="where the ten seconds start, in seconds")
    args = parser.parse_args()

    session = zoverar.Session.load(args.session)
    print(session)

    # Ten seconds of sound where a beat holds steady longest (its voice does
    # not slide), or from --at: the two tones are then sharp lines.
    rate = session.rate
    table = session.schedule
    steady = None
    for i, voice in enumerate(table):
        ends = table[i + 1]["frame"] if i + 1 < len(table) and table[i + 1]["channel"] == voice["channel"] \
            else session.frames
        if voice["kind"] == "binaural" and not voice["slides"] and (steady is None or ends - voice["frame"] > steady[1]):
            steady = (voice, ends - voice["frame"])
    if args.at is not None:
        start = int(args.at * rate)
    elif steady is not None:
        start = int(steady[0]["frame"])
    else:
        start = session.peak_frame
    start = max(0, min(start, session.frames - 1))
    length = min(10 * rate, session.frames - start)
    if steady is not None and args.at is None:
        length = min(length, int(steady[1]))
    frames = session.render_float(start, length)

    # Each ear's spectrum, with a window so that the two tones stand apart.
    window = np.hanning(len(frames))
    left = np.abs(np.fft.rfft(frames[:, 0] * window))
    right = np.abs(np.fft.rfft(frames[:, 1] * window))
    hertz = np.fft.rfftfreq(len(frames), 1 / rate)
    to_db = lambda magnitude: 20 * np.log10(np.maximum(magnitude / magnitude.max(), 1e-6))
    # Each ear's loudest tone; near the steady beat's own tones, when other
    # channels sound louder beside it.
    near = np.ones(len(hertz), dtype=bool), np.ones(len(hertz), dtype=bool)
    if steady is not None and args.at is None:
        voice = steady[0]
        near = tuple(np.abs(hertz - (voice["carrier"] + sign * voice["beat"] / 2)) < 3 for sign in (1, -1))
    left_peak = hertz[near[0]][np.argmax(left[near[0]])]
    right_peak = hertz[near[1]][np.argmax(right[near[1]])]
    scheduled = f"; scheduled beat {steady[0]['beat']:+.2f} Hz" if steady is not None and args.at is None else ""

    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    low, high = min(left_peak, right_peak) - 40, max(left_peak, right_peak) + 40
    shown = (hertz >= low) & (hertz <= high)
    figure, axes = plt.subplots(figsize=(9, 5))
    axes.plot(hertz[shown], to_db(left)[shown], label=f"left ear, peak {left_peak:.2f} Hz")
    axes.plot(hertz[shown], to_db(right)[shown], label=f"right ear, peak {right_peak:.2f} Hz")
    for peak in (left_peak, right_peak):
        axes.axvline(peak, color="grey", linestyle=":")
    axes.annotate("", xy=(left_peak, -6), xytext=(right_peak, -6), arrowprops=dict(arrowstyle="<->"))
    axes.text((left_peak + right_peak) / 2, -4, f"beat {left_peak - right_peak:+.2f} Hz", ha="center")
    axes.set(xlabel="Hz", ylabel="dB against the loudest", ylim=(-80, 3),
             title=f"{pathlib.Path(args.session).name} from {start / rate:.1f} s{scheduled}")
    axes.legend()
    figure.tight_layout()
    figure.savefig("beat_spectrum.png", dpi=100)
    print("beat_spectrum.png: left", f"{left_peak:.2f} Hz, right {right_peak:.2f} Hz")

    flac = pathlib.Path(args.session).with_suffix(".flac").name
    session.write(flac)
    print(flac, "written")


if __name__ == "__main__":
    main()
