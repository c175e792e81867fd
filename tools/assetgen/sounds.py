"""The game's sounds: short effects and one looping background tune, synthesised with sox
and encoded with lame.

Every sound is a recipe: stages of sox commands run in a scratch directory (the commands of
one stage are independent and run in parallel) ending in "out.wav", which lame encodes. The
output is a pure function of the recipe and of the tool versions: noise comes from sox's
repeatable generator (-R), dither is off (-D), and the MP3 carries no time stamp. A hash of
all that is written into the MP3's ID3v1 comment; a file whose hash matches is not rebuilt.
"""

import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shutil
import struct
import subprocess
import tempfile

RATE = 44100
RECIPE_SCHEMA = 1
EFFECT_KBPS = 96
MUSIC_KBPS = 112
MUSIC_PATH = "SoundFiles/Eff_Mus.mp3"
MUSIC_MIN_SECONDS = 30.0

_BUTTONS = ["GKMainScene", "GKGameUILayer", "GKGameLayer", "GKDashStart", "GKPauseLayer",
            "GKResultLayer", "GKRelive", "GKSettingLayer", "GKProductor", "GKPopWindows",
            "GKAdLayer", "GKPlatformADLayer", "GKRankingLayer", "GKRankingHelp", "GKVSLayer",
            "GKChallengeResult", "GKChallengeNoResult", "GKMailLayer", "GKChallengeHelp"]
_OPENERS = ["GKMainScene", "GKGameLayer", "GKDashStart", "GKPauseLayer", "GKResultLayer",
            "GKRelive", "GKSettingLayer", "GKRankingLayer", "GKRankAward", "GKVSLayer",
            "GKChallengeResult", "GKChallengeNoResult", "GKMailLayer"]

SOUNDS = [  # path, when it plays, the classes that play it
    ("SoundFiles/Eff_Mus.mp3", "looping background music: main menu, sound switched on",
     ["GKMainScene", "GKSettingLayer"]),
    ("SoundFiles/Eff_Btn.mp3", "an ordinary button press", _BUTTONS),
    ("SoundFiles/Eff_Uiopen.mp3", "a button that opens a window or layer", _OPENERS),
    ("SoundFiles/Eff_UIslide.mp3", "the main menu's panels slide in or out", ["GKMainScene"]),
    ("SoundFiles/Eff_Buy.mp3", "a coin payment is requested (prop, relive, dash start)",
     ["GKGameLayer", "GKRelive", "GKDashStart"]),
    ("SoundFiles/Eff_Coin.mp3", "coins are received (challenge win, ranking award)",
     ["GKRankingLayer", "GKChallengeResult"]),
    ("SoundFiles/Eff_Switch.mp3", "a waiting block is chosen", ["GKGameLayer"]),
    ("SoundFiles/Eff_Sput.mp3", "the board is touched to put a block", ["GKGameLayer"]),
    ("SoundFiles/Eff_Sdown.mp3", "falling blocks land", ["GKGameLayer"]),
    ("SoundFiles/Eff_Sclear.mp3", "blocks are erased (match, Cut prop, relive)", ["GKGameLayer"]),
    ("SoundFiles/Eff_Alarm.mp3", "a new line pushes a block into the top row", ["GKGameLayer"]),
    ("SoundFiles/Eff_Dstart.mp3", "a dash start begins", ["GKGameLayer"]),
    ("SoundFiles/Eff_HighScore.mp3", "the result opens after a new best score", ["GKGameScene"]),
    ("SoundFiles/Eff_End.mp3", "the result opens after a game without a new best score",
     ["GKGameScene"]),
    ("LaunchResource/ShanPing.mp3", "the logo animation's frame event at launch",
     ["GKLaunchScene"]),
]


_FLOAT = ["-e", "floating-point", "-b", "32"]
_NOTE_RE = re.compile(r"^([A-G])(#|b)?(-?\d)$")
_SEMITONE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(note):
    m = _NOTE_RE.match(note)
    if not m:
        raise ValueError(f"bad note name {note!r}")
    letter, accidental, octave = m.groups()
    semis = _SEMITONE[letter] + {"#": 1, "b": -1, None: 0}[accidental]
    midi = 12 * (int(octave) + 1) + semis
    return round(440.0 * 2 ** ((midi - 69) / 12), 3)


def _num(x):
    return f"{x:.6g}"


def _s(samples):
    return f"{int(samples)}s"


class Plan:
    """Sox commands grouped in stages; names are files in the scratch directory."""

    def __init__(self):
        self.stages = [[]]
        self._names = {}

    def stage(self):
        if self.stages[-1]:
            self.stages.append([])

    def _add(self, args):
        self.stages[-1].append([str(a) for a in args])

    def synth(self, name, samples, tones, effects=()):
        """Tones [(synth arguments, weight)] summed, exactly `samples` long, then the effects.
        Each tone is generated on a channel of its own and the channels are mixed down."""
        words = [word for tone, _ in tones for word in tone]
        remix = ",".join(f"{i + 1}v{_num(w)}" for i, (_, w) in enumerate(tones))
        self._add(["-R", "-D", "-r", RATE, "-c", len(tones), "-n", *_FLOAT, name,
                   "synth", _s(samples), *words, "remix", remix, *effects])
        return name

    def silence(self, name, samples):
        self._add(["-R", "-D", "-r", RATE, "-c", 1, "-n", *_FLOAT, name, "trim", 0, _s(samples)])
        return name

    def fx(self, name, source, effects):
        self._add(["-R", "-D", source, *_FLOAT, name, *effects])
        return name

    def cat(self, name, sources, effects=()):
        self._add(["-R", "-D", *sources, *_FLOAT, name, *effects])
        return name

    def mix(self, name, weighted, effects=()):
        args = ["-R", "-D", "-m"]
        for weight, source in weighted:
            args += ["-v", _num(weight), source]
        self._add([*args, *_FLOAT, name, *effects])
        return name

    def unique(self, stem):
        n = self._names.get(stem, 0)
        self._names[stem] = n + 1
        return f"{stem}_{n}.wav"


# ---- instruments: (tones, effects) for a note of a given length ------------------------

def _decay(samples, attack=0.003, release=None):
    # A logarithmic fade over the whole note is a percussive decay that ends at zero.
    total = samples / RATE
    release = total - attack if release is None else release
    return ["fade", "l", _num(attack), _s(samples), _num(release)]


def bell(f, samples, level=0.5):
    """A soft mallet: the fundamental with a little octave and double octave."""
    tones = [(["sine", _num(f)], level), (["sine", _num(2 * f)], 0.3 * level),
             (["sine", _num(4 * f)], 0.06 * level)]
    return tones, _decay(samples)


def singing_bell(f, samples, level=0.5):
    """The bell with a longer, rounder fade, for melody lines."""
    tones, _ = bell(f, samples, level)
    return tones, ["fade", "h", "0.006", _s(samples), _num(samples / RATE - 0.006)]


def pluck(f, samples, level=0.5):
    return [(["pluck", _num(f)], level)], ["lowpass", "2800", "fade", "h", "0.002",
                                           _s(samples), _num(samples / RATE * 0.6)]


def soft_bass(f, samples, level=0.5):
    tones = [(["triangle", _num(f)], 0.55 * level), (["sine", _num(f)], 0.6 * level)]
    return tones, ["lowpass", "700", "fade", "h", "0.01", _s(samples),
                   _num(min(0.12, samples / RATE / 2))]


def pad_chord(freqs, samples, level=0.5):
    tones = [(["sine", _num(f)], level / len(freqs)) for f in freqs]
    return tones, ["tremolo", "4", "12", "fade", "h", "0.18", _s(samples), "0.3"]


def chord_bell(freqs, samples, level=0.5):
    w = level / len(freqs)
    tones = [t for f in freqs for t in ((["sine", _num(f)], w), (["sine", _num(2 * f)], 0.25 * w))]
    return tones, _decay(samples, 0.004)


# ---- the background tune ---------------------------------------------------------------

EIGHTH = RATE * 60 // 120 // 2          # 120 beats a minute: 11025 samples
BAR = 8 * EIGHTH

CHORDS = {  # bass root, arpeggio root, third, fifth
    "C": ("C3", "C4", "E4", "G4"),
    "Am": ("A2", "A3", "C4", "E4"),
    "F": ("F2", "F3", "A3", "C4"),
    "G": ("G2", "G3", "B3", "D4"),
    "Em": ("E2", "E3", "G3", "B3"),
    "Dm": ("D3", "D4", "F4", "A4"),
}
PROGRESSION = ["C", "Am", "F", "G", "C", "Am", "F", "G",
               "F", "G", "Em", "Am", "Dm", "G", "C", "G"]   # the last G leads back to bar 1
MELODY = [  # (note or None for a rest, eighths); eight eighths a bar
    [("E5", 1), ("G5", 1), ("A5", 2), ("G5", 1), ("E5", 1), ("C5", 2)],
    [("E5", 1), ("A5", 1), ("C6", 2), ("B5", 1), ("A5", 1), ("E5", 2)],
    [("F5", 1), ("A5", 1), ("C6", 2), ("A5", 1), ("F5", 1), ("A5", 2)],
    [("G5", 2), ("B5", 1), ("D6", 1), ("B5", 2), (None, 2)],
    [("E5", 1), ("G5", 1), ("A5", 2), ("G5", 1), ("E5", 1), ("C5", 2)],
    [("E5", 1), ("A5", 1), ("C6", 2), ("B5", 1), ("A5", 1), ("E5", 2)],
    [("F5", 1), ("A5", 1), ("G5", 1), ("F5", 1), ("E5", 2), ("D5", 2)],
    [("D5", 1), ("E5", 1), ("F5", 1), ("D5", 1), ("G5", 4)],
    [("A5", 2), ("C6", 2), ("A5", 1), ("G5", 1), ("F5", 2)],
    [("G5", 2), ("B5", 2), ("G5", 1), ("F5", 1), ("D5", 2)],
    [("E5", 2), ("G5", 2), ("B5", 2), ("G5", 2)],
    [("A5", 3), ("G5", 1), ("E5", 2), ("C5", 2)],
    [("D5", 1), ("F5", 1), ("A5", 2), ("F5", 1), ("A5", 1), ("D6", 2)],
    [("B5", 2), ("A5", 1), ("G5", 1), ("F5", 2), ("D5", 2)],
    [("C6", 3), ("G5", 1), ("E5", 2), ("C5", 2)],
    [("D5", 2), (None, 2), ("G4", 1), ("B4", 1), ("D5", 2)],
]
ARPEGGIO = [0, 2, 1, 2, 3, 2, 1, 2]     # indices into (root, third, fifth, octave)


def _octave_up(note):
    m = _NOTE_RE.match(note)
    return f"{m.group(1)}{m.group(2) or ''}{int(m.group(3)) + 1}"


class _Voice:
    """A monophonic line of events concatenated sample-exactly; equal events share a file."""

    def __init__(self, plan, stem):
        self.plan, self.stem, self.events, self._files = plan, stem, [], {}

    def _once(self, key, make):
        if key not in self._files:
            self._files[key] = make(self.plan.unique(self.stem))
        self.events.append(self._files[key])

    def rest(self, samples):
        self._once(("rest", samples), lambda name: self.plan.silence(name, samples))

    def note(self, samples, instrument, arg, level):
        key = (instrument.__name__, json.dumps(arg), samples, level)
        tones, effects = instrument(arg, samples, level)
        self._once(key, lambda name: self.plan.synth(name, samples, tones, effects))

    def hit(self, samples, kind):
        """A drum hit at the start of an event of `samples`."""
        length, weight, tone, effects = {
            "kick": (0.16, 0.8, ["sine", "130/42"], _decay(_seconds(0.16), 0.002)),
            "hat": (0.035, 0.12, ["whitenoise"], ["highpass", "7000",
                                                  *_decay(_seconds(0.035), 0.001)]),
            "clap": (0.09, 0.4, ["pinknoise"], ["bandpass", "1600", "1.2q",
                                                *_decay(_seconds(0.09), 0.002)]),
        }[kind]
        n = _seconds(length)
        self._once(("hit", kind, samples), lambda name: self.plan.synth(
            name, n, [(tone, weight)], [*effects, "pad", "0", _s(samples - n)]))


def _seconds(x):
    return int(round(x * RATE))


def music_plan():
    bad = [i + 1 for i, bar in enumerate(MELODY) if sum(e for _, e in bar) != 8]
    if bad or len(MELODY) != len(PROGRESSION):
        raise ValueError(f"the melody must fill eight eighths in each of the "
                         f"{len(PROGRESSION)} bars (bars {bad} do not)")
    plan = Plan()
    lead, arp, bass, pad, drums = (_Voice(plan, s) for s in ("lead", "arp", "bass", "pad", "drum"))
    for bar, chord in enumerate(PROGRESSION):
        root_bass, root, third, fifth = CHORDS[chord]
        tones = [root, third, fifth, _octave_up(root)]
        for note, eighths in MELODY[bar]:
            if note:
                lead.note(eighths * EIGHTH, singing_bell, hz(note), 0.5)
            else:
                lead.rest(eighths * EIGHTH)
        for step in ARPEGGIO:
            arp.note(EIGHTH, pluck, hz(tones[step]), 0.35)
        bass.note(4 * EIGHTH, soft_bass, hz(root_bass), 0.6)
        bass.note(2 * EIGHTH, soft_bass, hz(_octave_up(root_bass)), 0.45)
        bass.note(2 * EIGHTH, soft_bass, hz(root_bass), 0.5)
        pad.note(BAR, pad_chord, [hz(t) for t in (root, third, fifth)], 0.3)
        second_half = bar >= 8
        for eighth in range(8):
            if eighth in (0, 4):
                drums.hit(EIGHTH, "kick")
            elif eighth in (2, 6) and second_half:
                drums.hit(EIGHTH, "clap")
            elif eighth % 2 == 1:
                drums.hit(EIGHTH, "hat")
            else:
                drums.rest(EIGHTH)

    total = len(PROGRESSION) * BAR
    tail = 3 * RATE
    plan.stage()
    voices = {v.stem: plan.cat(v.stem + ".wav", v.events) for v in (lead, arp, bass, pad, drums)}
    plan.stage()
    plan.mix("mix.wav", [(0.55, voices["lead"]), (0.3, voices["arp"]), (0.35, voices["bass"]),
                         (0.3, voices["pad"]), (0.3, voices["drum"])],
             ["pad", "0", _s(tail), "reverb", "35", "50", "70", "100", "12"])
    plan.stage()
    # The reverb tail past the loop point is laid over the start, so the end flows into the
    # beginning; the short fades keep any decoder gap at the seam click-free.
    plan.fx("body.wav", "mix.wav", ["trim", "0", _s(total)])
    plan.fx("tail.wav", "mix.wav", ["trim", _s(total)])
    plan.stage()
    plan.mix("out.wav", [(1, "body.wav"), (1, "tail.wav")],
             ["fade", "h", _s(441), _s(total), _s(441), "gain", "-n", "-11"])
    return plan, MUSIC_KBPS


# ---- the effects -----------------------------------------------------------------------

def _finish(plan, source, effects=(), peak_db=-3):
    plan.stage()
    plan.fx("out.wav", source, [*effects, "gain", "-n", str(peak_db)])


def _phrase(plan, stem, notes, instrument=bell, level=0.5):
    """Notes in a row, (note name or a tuple of names, seconds); None is a rest."""
    files = []
    for i, (note, seconds) in enumerate(notes):
        n = _seconds(seconds)
        if note is None:
            files.append(plan.silence(f"{stem}_{i}.wav", n))
        else:
            arg = [hz(x) for x in note] if isinstance(note, tuple) else hz(note)
            tones, effects = instrument(arg, n, level)
            files.append(plan.synth(f"{stem}_{i}.wav", n, tones, effects))
    plan.stage()
    return plan.cat(f"{stem}.wav", files)


def eff_btn():
    plan = Plan()
    n = _seconds(0.085)
    plan.synth("pop.wav", n, [(["sine", "1500/780"], 0.6), (["triangle", "750/390"], 0.3)],
               _decay(n, 0.002))
    _finish(plan, "pop.wav", ["highpass", "250"], -4)
    return plan, EFFECT_KBPS


def eff_uiopen():
    plan = Plan()
    sweep = _seconds(0.09)
    plan.synth("rise.wav", sweep, [(["sine", "520/1040"], 0.5)],
               ["fade", "h", "0.01", _s(sweep), "0.02"])
    ring = _seconds(0.3)
    tones, effects = bell(hz("E6"), ring, 0.55)
    plan.synth("ring.wav", ring, tones, effects)
    plan.stage()
    plan.cat("both.wav", ["rise.wav", "ring.wav"], ["pad", "0", "0.15", "reverb", "25", "50", "40"])
    _finish(plan, "both.wav", ["trim", "0", "0.5"], -4)
    return plan, EFFECT_KBPS


def eff_uislide():
    plan = Plan()
    n = _seconds(0.4)
    plan.synth("air.wav", n, [(["pinknoise"], 0.6)],
               ["highpass", "350", "lowpass", "3200", "fade", "q", "0.16", _s(n), "0.24"])
    plan.synth("tone.wav", n, [(["sine", "280/620"], 0.25)],
               ["fade", "q", "0.14", _s(n), "0.26"])
    plan.stage()
    plan.mix("both.wav", [(1, "air.wav"), (1, "tone.wav")],
             ["phaser", "0.8", "0.74", "3", "0.4", "0.6", "-t"])
    _finish(plan, "both.wav", [], -6)
    return plan, EFFECT_KBPS


def eff_buy():
    plan = Plan()
    click = _seconds(0.02)
    plan.synth("click.wav", click, [(["whitenoise"], 0.4)],
               ["highpass", "3000", *_decay(click, 0.001)])
    bells = _phrase(plan, "ching", [("E6", 0.07), ("A6", 0.4)], bell, 0.5)
    plan.stage()
    plan.cat("all.wav", ["click.wav", bells], ["pad", "0", "0.2", "reverb", "30", "40", "50"])
    _finish(plan, "all.wav", ["trim", "0", "0.65"], -4)
    return plan, EFFECT_KBPS


def eff_coin():
    plan = Plan()
    a, b = _seconds(0.075), _seconds(0.32)
    for name, note, n, env in (("a.wav", "B5", a, ["fade", "h", "0.002", _s(a), "0.01"]),
                               ("b.wav", "E6", b, _decay(b, 0.002))):
        f = _num(hz(note))
        plan.synth(name, n, [(["square", f], 0.2), (["sine", f], 0.3)], ["lowpass", "5000", *env])
    plan.stage()
    plan.cat("coin.wav", ["a.wav", "b.wav"], ["pad", "0", "0.1", "reverb", "20", "50", "30"])
    _finish(plan, "coin.wav", [], -5)
    return plan, EFFECT_KBPS


def eff_switch():
    plan = Plan()
    n = _seconds(0.06)
    plan.synth("tick.wav", n, [(["triangle", "2100/1500"], 0.5), (["sine", "1050/750"], 0.4)],
               _decay(n, 0.001))
    _finish(plan, "tick.wav", ["highpass", "400"], -6)
    return plan, EFFECT_KBPS


def eff_sput():
    plan = Plan()
    n = _seconds(0.14)
    plan.synth("tok.wav", n, [(["pluck", _num(hz("G4"))], 0.6), (["sine", "260/140"], 0.4)],
               ["lowpass", "3000", *_decay(n, 0.001)])
    _finish(plan, "tok.wav", [], -4)
    return plan, EFFECT_KBPS


def eff_sdown():
    plan = Plan()
    n = _seconds(0.18)
    plan.synth("low.wav", n, [(["sine", "150/55"], 0.7)], _decay(n, 0.002))
    plan.synth("dust.wav", n, [(["brownnoise"], 0.5)], ["lowpass", "500", *_decay(n, 0.001, 0.08)])
    plan.stage()
    plan.mix("land.wav", [(0.9, "low.wav"), (0.6, "dust.wav")])
    _finish(plan, "land.wav", [], -4)
    return plan, EFFECT_KBPS


def eff_sclear():
    plan = Plan()
    run = _phrase(plan, "sparkle", [("C6", 0.045), ("E6", 0.045), ("G6", 0.045), ("C7", 0.3)],
                  bell, 0.5)
    n = _seconds(0.42)
    plan.synth("shine.wav", n, [(["whitenoise"], 0.06)], ["highpass", "5000", *_decay(n, 0.01)])
    plan.stage()
    plan.mix("clear.wav", [(1, run), (1, "shine.wav")],
             ["pad", "0", "0.2", "reverb", "40", "40", "60"])
    _finish(plan, "clear.wav", ["trim", "0", "0.7"], -4)
    return plan, EFFECT_KBPS


def eff_alarm():
    plan = Plan()
    files = []
    beep, gap = _seconds(0.15), _seconds(0.04)
    for i, note in enumerate(["A5", "E5", "A5", "E5"]):
        f = _num(hz(note))
        files.append(plan.synth(f"beep{i}.wav", beep, [(["triangle", f], 0.35), (["square", f], 0.12)],
                                ["lowpass", "2600", "fade", "h", "0.008", _s(beep), "0.03",
                                 "pad", "0", _s(gap)]))
    plan.stage()
    plan.cat("alarm.wav", files)
    _finish(plan, "alarm.wav", [], -5)
    return plan, EFFECT_KBPS


def eff_dstart():
    plan = Plan()
    rise = _seconds(0.55)
    plan.synth("swoosh.wav", rise, [(["sawtooth", "110/880"], 0.3), (["pinknoise"], 0.25)],
               ["lowpass", "2600", "fade", "q", "0.35", _s(rise), "0.03"])
    hit = _seconds(0.45)
    tones, effects = chord_bell([hz(n) for n in ("C5", "E5", "G5", "C6")], hit, 0.6)
    plan.synth("hit.wav", hit, tones, effects)
    plan.stage()
    plan.cat("dash.wav", ["swoosh.wav", "hit.wav"], ["pad", "0", "0.2",
                                                     "reverb", "30", "50", "50"])
    _finish(plan, "dash.wav", ["trim", "0", "1.15"], -3)
    return plan, EFFECT_KBPS


def eff_highscore():
    plan = Plan()
    line = _phrase(plan, "fanfare", [("C5", 0.11), ("E5", 0.11), ("G5", 0.11), ("C6", 0.45)],
                   bell, 0.5)
    hold = _seconds(1.1)
    tones, effects = chord_bell([hz(n) for n in ("C5", "E5", "G5", "C6", "E6")], hold, 0.6)
    plan.synth("chord.wav", hold, tones, effects)
    plan.stage()
    plan.cat("all.wav", [line, "chord.wav"], ["pad", "0", "0.4", "reverb", "45", "40", "70"])
    _finish(plan, "all.wav", ["trim", "0", "2.2"], -3)
    return plan, EFFECT_KBPS


def eff_end():
    plan = Plan()
    line = _phrase(plan, "fall", [("G5", 0.16), ("E5", 0.16), ("D5", 0.16), ("C5", 0.3)], bell, 0.5)
    hold = _seconds(0.8)
    tones, effects = chord_bell([hz(n) for n in ("C4", "G4", "C5", "E5")], hold, 0.6)
    plan.synth("chord.wav", hold, tones, effects)
    plan.stage()
    plan.cat("all.wav", [line, "chord.wav"], ["lowpass", "5000", "pad", "0", "0.3",
                                              "reverb", "40", "50", "60"])
    _finish(plan, "all.wav", ["trim", "0", "1.8"], -4)
    return plan, EFFECT_KBPS


def shanping():
    plan = Plan()
    run = [(n, 0.045) for n in ("C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6")]
    gliss = _phrase(plan, "gliss", run, pluck, 0.45)
    hold = _seconds(1.0)
    tones, effects = chord_bell([hz(n) for n in ("C6", "G6", "E7")], hold, 0.6)
    plan.synth("chime.wav", hold, tones, effects)
    plan.stage()
    plan.cat("all.wav", [gliss, "chime.wav"], ["pad", "0", "0.4", "reverb", "50", "40", "80"])
    _finish(plan, "all.wav", ["trim", "0", "1.8"], -3)
    return plan, EFFECT_KBPS


RECIPES = {
    "SoundFiles/Eff_Mus.mp3": music_plan,
    "SoundFiles/Eff_Btn.mp3": eff_btn,
    "SoundFiles/Eff_Uiopen.mp3": eff_uiopen,
    "SoundFiles/Eff_UIslide.mp3": eff_uislide,
    "SoundFiles/Eff_Buy.mp3": eff_buy,
    "SoundFiles/Eff_Coin.mp3": eff_coin,
    "SoundFiles/Eff_Switch.mp3": eff_switch,
    "SoundFiles/Eff_Sput.mp3": eff_sput,
    "SoundFiles/Eff_Sdown.mp3": eff_sdown,
    "SoundFiles/Eff_Sclear.mp3": eff_sclear,
    "SoundFiles/Eff_Alarm.mp3": eff_alarm,
    "SoundFiles/Eff_Dstart.mp3": eff_dstart,
    "SoundFiles/Eff_HighScore.mp3": eff_highscore,
    "SoundFiles/Eff_End.mp3": eff_end,
    "LaunchResource/ShanPing.mp3": shanping,
}


# ---- building --------------------------------------------------------------------------

def _tool(name):
    path = shutil.which(name)
    if path is None:
        raise RuntimeError(f"{name} is not installed; install the Debian packages sox, "
                           f"libsox-fmt-mp3 and lame (scripts/setup-deps)")
    return path


_VERSIONS = {}


def _version(tool):
    if tool not in _VERSIONS:
        out = subprocess.run([_tool(tool), "--version"], capture_output=True, text=True)
        _VERSIONS[tool] = (out.stdout or out.stderr).strip().splitlines()[0]
    return _VERSIONS[tool]


def lame_args(kbps, recipe_hash):
    # CBR mono at the source rate; the ID3v1 tag holds only the recipe hash (no time stamps).
    return ["--quiet", "--noreplaygain", "-m", "m", "-b", str(kbps), "--cbr",
            "--resample", "44.1", "--id3v1-only", "--tc", recipe_hash]


def recipe_hash(plan, kbps):
    blob = json.dumps({"schema": RECIPE_SCHEMA, "stages": plan.stages, "kbps": kbps,
                       "sox": _version("sox"), "lame": _version("lame")}, sort_keys=True)
    return hashlib.sha256(blob.encode()).hexdigest()[:28]


def stored_hash(path):
    try:
        with open(path, "rb") as f:
            f.seek(-128, os.SEEK_END)
            tag = f.read(128)
    except OSError:
        return None
    if len(tag) != 128 or not tag.startswith(b"TAG"):
        return None
    return tag[97:125].rstrip(b"\0 ").decode("latin-1")


def _run(cmd, cwd):
    done = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()}")
    # sox reports clipping only as a warning; a clipped sound is a recipe fault.
    if "clipped" in done.stderr:
        raise RuntimeError(f"{' '.join(cmd)}: {done.stderr.strip()}")


def render(path, plan, kbps, digest, workers=4):
    sox, lame = _tool("sox"), _tool("lame")
    with tempfile.TemporaryDirectory(prefix="assetgen-sound-") as tmp:
        with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
            for stage in plan.stages:
                list(pool.map(lambda args: _run([sox, *args], tmp), stage))
        encoded = os.path.join(tmp, "out.mp3")
        _run([sox, "-R", "-D", "out.wav", "-b", "16", "-e", "signed-integer", "out16.wav"], tmp)
        _run([lame, *lame_args(kbps, digest), "out16.wav", encoded], tmp)
        path.parent.mkdir(parents=True, exist_ok=True)
        tmp_out = path.with_name(path.name + ".tmp")
        shutil.copyfile(encoded, tmp_out)
        tmp_out.replace(path)


def _selected(manifest):
    """The sounds to build: the manifest's "sounds" section when it has one, else all."""
    listed = manifest.get("sounds") if isinstance(manifest, dict) else None
    if not listed:
        return list(RECIPES)
    paths = [e["path"] if isinstance(e, dict) else e for e in listed]
    unknown = [p for p in paths if p not in RECIPES]
    if unknown:
        raise ValueError(f"the manifest lists sounds without a recipe: {unknown}")
    return paths


def build(out_root: pathlib.Path, manifest: dict) -> None:
    out_root = pathlib.Path(out_root)
    wanted = {}
    for rel in _selected(manifest):
        plan, kbps = RECIPES[rel]()
        wanted[rel] = (out_root / rel, plan, kbps, recipe_hash(plan, kbps))
    stale = [rel for rel, (target, _, _, digest) in wanted.items() if stored_hash(target) != digest]
    _render_all([wanted[rel] for rel in stale])
    checks = {rel: listen_check(wanted[rel][0], rel == MUSIC_PATH) for rel in wanted}
    # A kept file that fails the check was damaged after it was made: make it again.
    damaged = [rel for rel, problems in checks.items() if problems and rel not in stale]
    _render_all([wanted[rel] for rel in damaged])
    for rel in damaged:
        checks[rel] = listen_check(wanted[rel][0], rel == MUSIC_PATH)
    problems = [p for rel in wanted for p in checks[rel]]
    if problems:
        raise RuntimeError("sound check failed: " + "; ".join(problems))


def _render_all(jobs):
    if not jobs:
        return
    # The tune has many small steps: it gets its own workers, the effects share the rest.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        futures = [pool.submit(render, target, plan, kbps, digest, 4 if len(plan.stages) > 3 else 1)
                   for target, plan, kbps, digest in jobs]
        for f in futures:
            f.result()


# ---- listening check -------------------------------------------------------------------

def sox_stat(path):
    done = subprocess.run([_tool("sox"), str(path), "-n", "stat"], capture_output=True, text=True)
    if done.returncode != 0:
        return None
    stats = {}
    for line in done.stderr.splitlines():
        name, _, value = line.partition(":")
        try:
            stats[" ".join(name.split())] = float(value.split()[0])
        except (ValueError, IndexError):
            pass
    return stats


def decode(path):
    """Mono 16-bit samples of an MP3 as floats in [-1, 1]."""
    done = subprocess.run([_tool("sox"), str(path), "-t", "raw", "-e", "signed-integer", "-b", "16",
                           "-c", "1", "-"], capture_output=True)
    if done.returncode != 0:
        return None
    count = len(done.stdout) // 2
    return [v / 32768.0 for v in struct.unpack(f"<{count}h", done.stdout[:count * 2])]


def listen_check(path, is_music=False):
    """Problems a listener would notice: silence, clipping, a short or broken loop."""
    name = pathlib.Path(path).name
    stats = sox_stat(path)
    if stats is None:
        return [f"{name}: cannot be decoded"]
    problems = []
    peak = max(stats.get("Maximum amplitude", 0), -stats.get("Minimum amplitude", 0))
    length = stats.get("Length (seconds)", 0)
    if stats.get("RMS amplitude", 0) < 0.02:
        problems.append(f"{name}: nearly silent (RMS {stats.get('RMS amplitude', 0):.4f})")
    if peak >= 0.99:
        problems.append(f"{name}: clips (peak {peak:.3f})")
    if not is_music and not 0.04 <= length <= 3.0:
        problems.append(f"{name}: an effect of {length:.2f} s")
    if is_music:
        if length < MUSIC_MIN_SECONDS:
            problems.append(f"{name}: only {length:.1f} s of music")
        samples = decode(path) or []
        window = RATE // 2
        for start in range(0, max(0, len(samples) - window), window):
            chunk = samples[start:start + window]
            rms = (sum(v * v for v in chunk) / len(chunk)) ** 0.5
            if rms < 0.01:
                problems.append(f"{name}: a silent gap at {start / RATE:.1f} s")
                break
        edge = samples[:32] + samples[-32:]
        if not edge or max(abs(v) for v in edge) > 0.02:
            problems.append(f"{name}: the loop point does not start and end near silence")
    return problems


def manifest_entries():
    return [{"path": p, "use": use, "usedBy": by} for p, use, by in SOUNDS]


def self_test():
    """Builds every sound twice from scratch and once more over the first tree."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="assetgen-sounds-test-") as tmp:
        first, second = pathlib.Path(tmp, "a"), pathlib.Path(tmp, "b")
        try:
            build(first, {})
            build(second, {})
        except (RuntimeError, ValueError) as e:
            return [str(e)]
        for rel in RECIPES:
            if (first / rel).read_bytes() != (second / rel).read_bytes():
                failures.append(f"{rel}: two builds differ")
            plan, kbps = RECIPES[rel]()
            if stored_hash(first / rel) != recipe_hash(plan, kbps):
                failures.append(f"{rel}: the stored recipe hash is not the recipe's")
        stamps = {rel: (first / rel).stat().st_mtime_ns for rel in RECIPES}
        damaged = first / MUSIC_PATH
        damaged.write_bytes(damaged.read_bytes()[:-128])   # an older file without its tag
        build(first, {})
        for rel in RECIPES:
            rebuilt = (first / rel).stat().st_mtime_ns != stamps[rel]
            if rebuilt != (rel == MUSIC_PATH):
                failures.append(f"{rel}: {'rebuilt' if rebuilt else 'not rebuilt'} on a rebuild")
        if (first / MUSIC_PATH).read_bytes() != (second / MUSIC_PATH).read_bytes():
            failures.append(f"{MUSIC_PATH}: a rebuilt file differs from a fresh one")
    return failures


def main(argv):
    import argparse
    ap = argparse.ArgumentParser(description="Builds and checks the game's sounds.")
    ap.add_argument("out_root", nargs="?", help="asset root to build into")
    ap.add_argument("--self-test", action="store_true",
                    help="check determinism, the rebuild cache and every sound")
    args = ap.parse_args(argv)
    if args.self_test:
        failures = self_test()
        for f in failures:
            print("FAIL:", f)
        print("sounds self-test:", "failed" if failures else "passed")
        return 1 if failures else 0
    if not args.out_root:
        ap.error("give an asset root or --self-test")
    root = pathlib.Path(args.out_root)
    build(root, {})
    for rel, _, _ in SOUNDS:
        s = sox_stat(root / rel)
        print(f"{rel:32s} {s['Length (seconds)']:6.2f} s  RMS {s['RMS amplitude']:.3f}  "
              f"peak {max(s['Maximum amplitude'], -s['Minimum amplitude']):.3f}")
    return 0


if __name__ == "__main__":
    import sys
    sys.exit(main(sys.argv[1:]))
