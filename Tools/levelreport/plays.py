"""One bot play of one level: the game run headless from a data folder whose stored progress puts
it at that level, and what its trace says about the level."""
import json
import os
import subprocess
import tempfile
from dataclasses import dataclass, field

PACES = ["quick", "human"]
FRAME_SECONDS = 1 / 60
# A level the bot has not finished in this much game time is reported as not completed.
MAX_GAME_SECONDS = 900
MAX_TRACE_BYTES = 64 << 20


@dataclass
class Play:
    level: int
    pace: str
    seed: int
    completed: bool = False
    seconds: float = 0.0
    chains: list = field(default_factory=list)  # lengths, in order
    longest_wait: float = 0.0
    reshuffles: int = 0
    problem: str = ""


def stored_progress(level):
    """The preferences file of a player who has completed the levels before this one."""
    save = json.dumps({"levelsCompleted": level - 1, "rated": True}, separators=(",", ":"))
    return json.dumps({"GameSave": save})


def command(binary, resources, play, data_dir, trace):
    frames = int(MAX_GAME_SECONDS / FRAME_SECONDS)
    args = [binary, "--headless", "--autoplay", "--bot-pace", play.pace, "--levels", "1",
            "--seed", str(play.seed), "--frame-time", repr(FRAME_SECONDS), "--frames", str(frames),
            "--data-dir", data_dir, "--trace", trace]
    if resources:
        args += ["--resources", resources]
    return args


def read_trace(play, lines):
    """Fills play from the trace's events; malformed lines are skipped and counted in problem."""
    started = None
    last_move = None
    skipped = 0
    for line in lines:
        try:
            event = json.loads(line)
            name, time = event["event"], float(event["time"])
        except (ValueError, KeyError, TypeError, RecursionError):
            skipped += 1
            continue
        if name == "level_started":
            started = last_move = time
        elif started is None:
            continue
        elif name == "chain":
            play.chains.append(int(event.get("length", 0)))
            play.longest_wait = max(play.longest_wait, time - last_move)
            last_move = time
        elif name == "reshuffle":
            play.reshuffles += 1
        elif name == "level_completed":
            play.completed = True
            play.seconds = time - started
            break
    if skipped:
        play.problem = f"{skipped} unreadable trace lines"
    return play


def run(binary, resources, play):
    with tempfile.TemporaryDirectory(prefix="level-report-") as scratch:
        data_dir = os.path.join(scratch, "data")
        os.makedirs(data_dir)
        with open(os.path.join(data_dir, "preferences.json"), "w") as f:
            f.write(stored_progress(play.level))
        trace = os.path.join(scratch, "trace.jsonl")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        done = subprocess.run(command(binary, resources, play, data_dir, trace), env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            play.problem = f"exit {done.returncode}: {done.stderr.strip()[-300:]}"
            return play
        if os.path.getsize(trace) > MAX_TRACE_BYTES:
            play.problem = "trace larger than the report reads"
            return play
        with open(trace, encoding="utf-8", errors="replace") as f:
            return read_trace(play, f)
