#!/usr/bin/python3
"""The README's list of what a machine needs to play a self-playing show or a screen saver
is what the programs themselves load. Each library the shipped Halvex and Sorbine name
(their NEEDED entries, as readelf reads them), found where the dynamic loader finds it
(ldd), belongs to a Debian package (dpkg -S); the README's section names each of those
packages, and no other, in backticks.

usage: runtime_packages.py HALVEX SORBINE README
"""
import os
import re
import subprocess
import sys
import unittest

HALVEX, SORBINE, README = sys.argv[1:4]
del sys.argv[1:4]
SECTION = "### Self-playing shows and screen savers on another machine"


def needed(program):
    """The sonames the program names itself."""
    dynamic = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


def loaded_from(program):
    """soname -> the file the dynamic loader takes it from."""
    listing = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    found = dict(re.findall(r"^\s*(\S+) => (/\S+)", listing, re.M))
    # The loader itself is listed by its path alone.
    found.update((os.path.basename(path), path) for path in re.findall(r"^\s*(/\S+) \(", listing, re.M))
    return found


def packages_of(paths):
    """path -> the Debian package that installed the file, asked of dpkg once for all (each
    under its own name and, for a merged /usr, under the other)."""
    variants = {}
    for path in paths:
        for each in (path, os.path.realpath(path)):
            for name in (each, each[4:] if each.startswith("/usr/") else "/usr" + each):
                variants.setdefault(name, path)
    found = subprocess.run(["dpkg", "-S", *variants], capture_output=True, text=True).stdout
    owners = {}
    for line in found.splitlines():
        package, _, name = line.partition(": ")
        if name in variants:
            owners.setdefault(variants[name], package.split(":")[0])
    missing = [path for path in paths if path not in owners]
    assert not missing, f"no package holds {missing}"
    return owners


def readme_packages():
    with open(README, encoding="utf-8") as f:
        text = f.read()
    start = text.index(SECTION) + len(SECTION)
    end = text.find("\n#", start)
    section = text[start:end if end >= 0 else len(text)]
    names = set(re.findall(r"`([a-z0-9][a-z0-9.+-]+)`", section))
    # What dpkg knows as a package; the section also names the programs and their switches.
    known = subprocess.run(["dpkg-query", "-W", "-f=${Package}\n", *names], capture_output=True, text=True)
    return names & set(known.stdout.split())


class RuntimePackages(unittest.TestCase):
    def test_the_readme_names_the_packages_the_players_load(self):
        files = {}
        for program in (HALVEX, SORBINE):
            paths = loaded_from(program)
            for soname in needed(program):
                self.assertIn(soname, paths, f"{program} names {soname}, which is not found")
                files.setdefault(paths[soname], set()).add(os.path.basename(program))
        packages = {}
        for path, package in packages_of(list(files)).items():
            packages.setdefault(package, set()).update(files[path])
        listed = readme_packages()
        self.assertEqual(sorted(set(packages) - listed), [],
                         f"loaded by the players but missing from the README: {packages}")
        self.assertEqual(sorted(listed - set(packages)), [], "named in the README but loaded by neither player")


if __name__ == "__main__":
    unittest.main(verbosity=2)
