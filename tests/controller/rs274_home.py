"""What every test that runs LinuxCNC's interpreter rs274 shares."""

import os


def rs274_environment(folder):
    """rs274 keeps its tool table in $HOME/.tool.mmap, truncated at every start: each run gets
    a home of its own, so that runs at the same time never share it."""
    environment = dict(os.environ)
    environment["HOME"] = folder
    return environment


class Tally:
    """The jobs' results as they come: a line each ("ok" or "FAIL" with its first problems),
    then the counts; status() is the script's exit status."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def record(self, name, problems, detail=""):
        if problems:
            self.failed += 1
            print("FAIL %s" % name)
            for problem in problems[:10]:
                print("    " + problem)
        else:
            self.passed += 1
            print("ok   %s%s" % (name, detail))

    def status(self, require_some=False):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 1 if self.failed or (require_some and self.passed == 0) else 0
