"""A built program's resource section as icoutils' wrestool reads it."""

import re
import subprocess

LISTING_LINE = re.compile(r"^--type=(\d+) --name=(\S+) --language=(\d+) \[(?:type=[\w ]+ )?"
                          r"offset=0x[0-9a-fA-F]+ size=(\d+)\]$")


def wrestool(program, *arguments):
    return subprocess.run(["wrestool"] + list(arguments) + [program], check=True,
                          stdout=subprocess.PIPE).stdout


def listing(program):
    """Every entry as (type, name, language, size); a name without its quotes."""
    entries = []
    for line in wrestool(program, "-l").decode("ascii").splitlines():
        match = LISTING_LINE.match(line.strip())
        if match is None:
            raise AssertionError("unexpected wrestool line: %r" % line)
        kind, name, language, size = match.groups()
        entries.append((int(kind), name.strip("'"), int(language), int(size)))
    return entries


def raw_resource(program, kind, name):
    return wrestool(program, "-x", "--raw", "--type=%d" % kind, "--name=%s" % name)
