#!/usr/bin/env python3
"""The layering check (scripts/check-layers.sh) over small trees of stages of its own.

Each case changes one thing in a sound tree of four stages and two front ends and says
whether the check passes and, if not, what its report must say. Every file of a stage is
written in its stage's namespace unless the case's text names a namespace itself.

Usage: CheckLayersTest.py CHECK_LAYERS_SCRIPT
"""

import os
import subprocess
import sys
import tempfile

# Bottom to top; a call over two lines and a comment, as src/CMakeLists.txt may have them.
SOUND_CMAKE = """\
function(sarnaby_stage name folder)
endfunction()
sarnaby_stage(sarnaby_base base)
sarnaby_stage(sarnaby_page page sarnaby_base SQLite::SQLite3)
# sarnaby_stage(sarnaby_old old sarnaby_page)
sarnaby_stage(sarnaby_scan scan sarnaby_base
              sarnaby_page)
sarnaby_stage(sarnaby_console console sarnaby_scan)
sarnaby_stage(sarnaby_widgets desktop/widgets sarnaby_base)
sarnaby_stage(sarnaby_window desktop/window sarnaby_scan sarnaby_widgets)
add_executable(sarnaby main.cpp)
"""

SOUND_FILES = {
    "base/Text.h": "#pragma once\n",
    "base/Text.cpp": '#include "base/Text.h"\n',
    "page/Page.h": '#pragma once\n#include "base/Text.h"\n#include <sqlite3.h>\n',
    "page/Page.cpp": '#include "page/Page.h"\n',
    "scan/Walk.cpp": '#include "base/Text.h"\n#include "page/Page.h"\n',
    "scan/Walk.h": "#pragma once\n",
    "console/Console.cpp": '#include "scan/Walk.h"\n',
    "desktop/widgets/Box.h": '#pragma once\n#include "base/Text.h"\n',
    "desktop/window/Main.cpp": '#include "desktop/widgets/Box.h"\n#include "scan/Walk.h"\n',
    "main.cpp": '#include "console/Console.h"\n#include "desktop/window/Main.h"\n',
}

# (name, CMake text replaced: (old, new) or None, files added or replaced, expected report
# part or None when the check passes)
CASES = [
    ("the sound tree passes", None, {}, None),
    ("a use of a stage listed later",
     ("sarnaby_stage(sarnaby_page page sarnaby_base",
      "sarnaby_stage(sarnaby_page page sarnaby_scan sarnaby_base"),
     {"page/Up.cpp": '#include "scan/Walk.h"\n'},
     "page uses sarnaby_scan, which is not a stage listed before it"),
    ("a stage above both front ends using both",
     ("sarnaby_stage(sarnaby_window desktop/window sarnaby_scan sarnaby_widgets)\n",
      "sarnaby_stage(sarnaby_window desktop/window sarnaby_scan sarnaby_widgets)\n"
      "sarnaby_stage(sarnaby_late late sarnaby_console sarnaby_window)\n"),
     {"late/Late.cpp": '#include "console/Console.h"\n#include "desktop/window/Main.h"\n'},
     None),
    ("a window stage using the console",
     ("sarnaby_stage(sarnaby_widgets desktop/widgets sarnaby_base)",
      "sarnaby_stage(sarnaby_widgets desktop/widgets sarnaby_base sarnaby_console)"),
     {"desktop/widgets/Box.cpp": '#include "console/Console.h"\n'},
     "desktop/widgets uses console: the front ends never use each other"),
    ("an include of a stage below that the line does not name", None,
     {"console/Report.cpp": '#include "base/Text.h"\n'},
     "console/Report.cpp includes base/Text.h, but the stage console does not name base"),
    ("an include of a stage above", None,
     {"base/Up.cpp": '#include "scan/Walk.h"\n'},
     "base/Up.cpp includes scan/Walk.h, but the stage base does not name scan"),
    ("a stage named but never included",
     ("sarnaby_stage(sarnaby_console console sarnaby_scan)",
      "sarnaby_stage(sarnaby_console console sarnaby_page sarnaby_scan)"),
     {}, "the stage console names page, but none of its files includes it"),
    ("the nested folder of a window stage is its own stage", None,
     {"desktop/window/Other.cpp": '#include "desktop/window/Main.h"\n'}, None),
    ("a file of a stage outside its namespace", None,
     {"page/Loose.cpp": '#include "page/Page.h"\nnamespace {\n}\n'},
     "page/Loose.cpp does not hold its code in namespace sarnaby::page"),
    ("a file of a stage in another stage's namespace", None,
     {"scan/Other.cpp": '#include "scan/Walk.h"\nnamespace sarnaby::page {\n}\n'},
     "scan/Other.cpp does not hold its code in namespace sarnaby::scan"),
    ("the window's stages share one namespace", None,
     {"desktop/window/Own.cpp": '#include "scan/Walk.h"\nnamespace sarnaby::window {\n}\n'},
     "desktop/window/Own.cpp does not hold its code in namespace sarnaby::desktop"),
    ("an unknown target", ("sarnaby_stage(sarnaby_console console sarnaby_scan)",
                           "sarnaby_stage(sarnaby_console console sarnaby_scan sarnaby_core)"),
     {}, "console uses sarnaby_core, which is not a stage listed before it"),
]


def in_namespace(path, text):
    """The file's text with its stage's namespace after it, as the stages' files have it."""
    if "/" not in path or "namespace" in text:
        return text
    namespace = "sarnaby::" + path.split("/")[0]
    return f"{text}\nnamespace {namespace} {{\n}} // namespace {namespace}\n"


def write_tree(root, cmake, files):
    os.makedirs(root)
    with open(os.path.join(root, "CMakeLists.txt"), "w") as out:
        out.write(cmake)
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as out:
            out.write(in_namespace(path, text))


def main():
    script = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        for number, (name, replaced, added, expected) in enumerate(CASES):
            cmake = SOUND_CMAKE
            if replaced:
                assert replaced[0] in cmake, name
                cmake = cmake.replace(replaced[0], replaced[1])
            root = os.path.join(work, str(number), "src")
            write_tree(root, cmake, {**SOUND_FILES, **added})
            run = subprocess.run(["bash", script, root], capture_output=True, text=True)
            report = run.stdout + run.stderr
            if expected is None and run.returncode != 0:
                failures.append(f"{name}: failed with {run.returncode}:\n{report}")
            elif expected is not None and run.returncode != 1:
                failures.append(f"{name}: exit {run.returncode}, not 1:\n{report}")
            elif expected is not None and expected not in report:
                failures.append(f"{name}: the report lacks {expected!r}:\n{report}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) - len(failures)} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
