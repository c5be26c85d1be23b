#!/usr/bin/env python3
"""Checks the job files' MIME type against the menu entry and its installation.

Usage: check_mime_type.py DESKTOP_FILE MIME_PACKAGE BUILD_DIR

The package file must be well-formed XML in the shared-mime-info namespace declaring the type
the menu entry lists under MimeType= with the glob *.spirocut; the entry's Exec must take a
file (%f). `cmake --install BUILD_DIR` into a scratch prefix must put the package file in
share/mime/packages, and update-mime-database (when present) must map *.spirocut to the type.
"""

import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

NAMESPACE = "{http://www.freedesktop.org/standards/shared-mime-info}"
JOB_GLOB = "*.spirocut"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def desktop_entry(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    with open(path, encoding="utf-8") as stream:
        parser.read_file(stream)
    return parser["Desktop Entry"]


def declared_types(package_path):
    try:
        root = ElementTree.parse(package_path).getroot()
    except ElementTree.ParseError as error:
        fail(f"{package_path} is not well-formed XML: {error}")
    if root.tag != NAMESPACE + "mime-info":
        fail(f"root element is {root.tag}, not mime-info in the shared-mime-info namespace")
    types = {}
    for mime_type in root.findall(NAMESPACE + "mime-type"):
        globs = [g.get("pattern") for g in mime_type.findall(NAMESPACE + "glob")]
        comments = mime_type.findall(NAMESPACE + "comment")
        if not comments or not comments[0].text:
            fail(f"{mime_type.get('type')} has no comment")
        types[mime_type.get("type")] = globs
    return types


def main():
    desktop_path, package_path, build_dir = sys.argv[1:4]
    entry = desktop_entry(desktop_path)
    listed = [t for t in entry.get("MimeType", "").split(";") if t]
    if not listed:
        fail("the menu entry declares no MimeType")
    if "%f" not in entry.get("Exec", "").split():
        fail("the menu entry's Exec takes no file (%f): " + entry.get("Exec", ""))
    types = declared_types(package_path)
    for mime_type in listed:
        if JOB_GLOB not in types.get(mime_type, []):
            fail(f"{mime_type} is not declared with the glob {JOB_GLOB} in {package_path}")

    prefix = tempfile.mkdtemp(prefix="spirocut-mime-")
    try:
        subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix],
                       check=True, stdout=subprocess.DEVNULL)
        mime_dir = os.path.join(prefix, "share", "mime")
        installed = os.path.join(mime_dir, "packages", "spirocut.xml")
        if not os.path.isfile(installed):
            fail(f"the install puts no {installed}")
        if declared_types(installed) != types:
            fail("the installed package file differs from the source")
        if shutil.which("update-mime-database"):
            subprocess.run(["update-mime-database", mime_dir], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            mapped = set()
            with open(os.path.join(mime_dir, "globs2"), encoding="utf-8") as stream:
                for line in stream:
                    fields = line.strip().split(":")  # weight:type:glob
                    if not line.startswith("#") and len(fields) >= 3:
                        mapped.add((fields[1], fields[2]))
            for mime_type in listed:
                if (mime_type, JOB_GLOB) not in mapped:
                    fail(f"update-mime-database does not map {JOB_GLOB} to {mime_type}")
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    print("ok: " + ", ".join(listed))


if __name__ == "__main__":
    main()
