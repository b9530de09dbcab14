#!/usr/bin/env python3
"""The folder-direction check, run over small trees made for each case."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_layers.py"

# Headers every case's tree holds: a chief and a hooks header, and one plain header, per folder.
TREE = {
    "economy/currency_api.hpp": "#pragma once\n// The economy folder's chief header.\n",
    "economy/player_vehicles.hpp": "#pragma once\n// The catalogue.\n",
    "vehicle/car_controller.hpp": "#pragma once\n// This is the chief header of the vehicle folder.\n",
    "vehicle/session_hooks.hpp": "#pragma once\n// This is the hooks header of the vehicle folder.\n",
    "vehicle/c_finisher.hpp": "#pragma once\n// The finish trigger.\n",
    "session/game_manager.hpp": "#pragma once\n// This is the chief header of the session folder.\n",
    "platform/core/log.hpp": "#pragma once\n// The log.\n",
    "app/host.hpp": "#pragma once\n// The host.\n",
}

CASES = [
    # (file that includes, what it includes, the fault printed or None)
    ("vehicle/a.cpp", "session/game_manager.hpp", "vehicle/ is below session/"),
    ("economy/a.cpp", "vehicle/session_hooks.hpp", "economy/ is below vehicle/"),
    ("platform/core/a.cpp", "economy/currency_api.hpp", "platform/ must not include game code or app/"),
    ("platform/core/a.cpp", "app/host.hpp", "platform/ must not include game code or app/"),
    ("session/a.cpp", "vehicle/c_finisher.hpp", "vehicle/ is reached through its chief header"),
    ("vehicle/a.cpp", "../session/game_manager.hpp", "not through '..'"),
    ("session/a.cpp", "vehicle/car_controller.hpp", None),
    ("session/a.cpp", "vehicle/session_hooks.hpp", None),
    ("app/a.cpp", "session/game_manager.hpp", None),
    ("vehicle/a.cpp", "economy/currency_api.hpp", None),
    ("vehicle/a.cpp", "vehicle/c_finisher.hpp", None),
    ("economy/a.cpp", "platform/core/log.hpp", None),
]


class CheckLayersTest(unittest.TestCase):
    def run_check(self, root):
        return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)], capture_output=True, text=True)

    def test_each_include_is_judged_by_the_folder_order(self):
        for source, target, fault in CASES:
            with self.subTest(source=source, target=target), tempfile.TemporaryDirectory() as tmp:
                root = Path(tmp)
                for name, text in TREE.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(text)
                (root / source).parent.mkdir(parents=True, exist_ok=True)
                (root / source).write_text(f'#include <string>\n#include "{target}"\n')
                result = self.run_check(root)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(f'{source}:2: #include "{target}": ', result.stdout)
                    self.assertIn(fault, result.stdout)

    def test_the_repository_passes(self):
        result = self.run_check(SCRIPT.parent.parent)
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
