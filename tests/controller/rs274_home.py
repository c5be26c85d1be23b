"""What every test that runs LinuxCNC's interpreter rs274 shares."""

import os


def rs274_environment(folder):
    """rs274 keeps its tool table in $HOME/.tool.mmap, truncated at every start: each run gets
    a home of its own, so that runs at the same time never share it."""
    environment = dict(os.environ)
    environment["HOME"] = folder
    return environment
