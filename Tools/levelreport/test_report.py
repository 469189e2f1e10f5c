"""The report's own reading and judging: a trace with damaged lines, and the levels that stand out."""
import json
import unittest

from . import plays, table


def line(event, time, **members):
    return json.dumps({"frame": 0, "time": time, "event": event, **members})


class TraceReading(unittest.TestCase):
    def test_a_level_from_its_start_to_its_completion(self):
        lines = [line("chain", 0.5, length=9),  # before the level: the menu, not counted
                 line("level_started", 1.0), line("chain", 3.0, length=4), line("reshuffle", 3.5),
                 line("chain", 8.0, length=6), line("level_completed", 12.5), line("chain", 13.0, length=5)]
        play = plays.read_trace(plays.Play(1, "quick", 1), lines)
        self.assertTrue(play.completed)
        self.assertEqual((play.seconds, play.chains, play.reshuffles, play.longest_wait), (11.5, [4, 6], 1, 5.0))

    def test_damaged_lines_are_skipped_and_counted(self):
        lines = [line("level_started", 0.0), "{not json", "[" * 100000, json.dumps({"event": "chain"}), "null",
                 json.dumps({"event": "chain", "time": "soon"}), line("chain", 2.0, length=3),
                 line("level_completed", 4.0)]
        play = plays.read_trace(plays.Play(1, "human", 1), lines)
        self.assertEqual((play.completed, play.chains), (True, [3]))
        self.assertEqual(play.problem, "5 unreadable trace lines")

    def test_a_level_never_completed_is_reported_so(self):
        play = plays.read_trace(plays.Play(1, "quick", 1), [line("level_started", 0.0), line("chain", 2.0, length=3)])
        self.assertFalse(play.completed)


class StandingOut(unittest.TestCase):
    def test_a_level_far_from_its_neighbours_is_marked(self):
        cases = [([10, 10, 30, 10, 10], ["", "", "slower", "", ""]),
                 ([20, 20, 5, 20], ["", "", "quicker", ""]),
                 ([10, 12, 14, 16], ["", "", "", ""])]
        for seconds, expected in cases:
            with self.subTest(seconds=seconds):
                rows = [dict(level=i + 1, mode="quick", completed=1, seconds=s, stands_out="")
                        for i, s in enumerate(seconds)]
                table.mark_outliers(rows)
                self.assertEqual([r["stands_out"] for r in rows], expected)


if __name__ == "__main__":
    unittest.main()
