#!/usr/bin/env python3
"""Holds the includes of the tree against its plan: which folder may include which.

    tools/check_dependencies.py [ROOT]

Reads every .h/.c/.cpp file of the tree (ROOT: the project's root, by default the folder above
this script) and prints each include that breaks a rule below, as "file:line: include: rule",
and each name that two headers share where the plan does not let them. An include in angle
brackets names an interface header as the compiler finds it for the platform the including file
is built for. Exit status 0 when nothing breaks the plan, 1 otherwise. Python 3 standard library
only.
"""

import os
import re
import subprocess
import sys

# --- The plan ------------------------------------------------------------------------------

# The top-level folders and the others whose headers their files may include.
ALLOWED = {
    "include": set(),
    "Osa": {"include"},
    "Sys": {"Osa", "include"},
    "library": {"include"},
    "samples": {"include"},
    "setup": {"include"},
    "platform": set(),
    # Build-time tools: the project's interface only (result codes, types); the firmware
    # generator's further includes are in EXCEPTIONS.
    "tools": {"include"},
    "tests": {"include", "Osa", "Sys", "library", "samples", "setup", "platform"},
    "bench": {"include", "Osa", "Sys", "library", "platform", "tests"},
}

# The product: what goes onto the device.
PRODUCT = {"include", "Osa", "Sys", "library", "samples", "setup"}

# Folders whose headers are included like an SDK's: <Name.h>, found on the include path.
INTERFACE_FOLDER = re.compile(r"^(include|platform(/[^/]+)*/include)$")

# The two platforms the tree builds for. Each file targets one of them: the desktop's files are
# those below DESKTOP_FILES, every other file targets Windows CE. Each platform's stand-in has its
# interface folders (SDK_FOLDERS) and, among their headers, its SDK (SDK_HEADERS): the headers
# that the product includes as it does on the real platform. The stand-ins' other interface
# headers (test controls, the hooks between stand-ins) are theirs and their tests' alone. The
# project's own interface folder (include/) belongs to neither and serves both.
WINCE, DESKTOP = "Windows CE", "desktop"
PLATFORMS = (WINCE, DESKTOP)
DESKTOP_FILES = re.compile(r"^(tests/)?(setup|platform/desktop)/")
SDK_FOLDERS = {
    WINCE: re.compile(r"^platform/wince(/[^/]+)*/include$"),
    DESKTOP: re.compile(r"^platform/desktop/include$"),
}
SDK_HEADERS = {
    WINCE: {"windows.h", "winioctl.h", "pkfuncs.h", "cardserv.h", "ceddk.h", "aygshell.h"},
    # desktop_resource.h holds a library's string table, where the desktop toolchain compiles a
    # resource script.
    DESKTOP: {"windows.h", "shellapi.h", "msi.h", "msiquery.h", "desktop_resource.h"},
}

# Includes that the table above would refuse but the plan has: (including files, header, why).
EXCEPTIONS = [
    (r"^Osa/windowsce/stream/", r"^Sys/Driver/VdDriver\.h$",
     "the stream shell loads the driver core through its entry"),
    # The firmware images the library carries are written at build time by the generator: their
    # contents are defined once, by the card model that recognises them, and laid out by the
    # library's own image builder to the library's catalog. The library itself takes the images
    # only as a source generated into the build tree (which this check does not read), so no
    # file of library/ includes platform/ or tools/.
    (r"^tools/firmware-images/", r"^platform/card/dsp/DspFirmwareFormat\.h$",
     "the firmware generator fills the carried images with the contents the card model defines"),
    (r"^tools/firmware-images/", r"^library/DspImage/",
     "the firmware generator builds the carried images with the library's image builder and catalog"),
]

# Includes that the table allows but the plan forbids: (including files, header, rule).
FORBIDDEN = [
    (r"^Osa/[^/]+$", r"^Osa/windowsce/",
     "the OS layer's interface and its neutral parts know no platform"),
    (r"^Osa/windowsce/[^/]+$", r"^Osa/windowsce/(cardclient|stream)/",
     "the Windows CE services of the driver core reach neither the card client nor the stream shell"),
    (r"^Sys/", r"^Osa/windowsce/(cardclient|stream)/",
     "the driver core uses the OS layer's general services, never the card client or the stream shell"),
    (r"^Sys/Core/", r"^Sys/(?!Core/)",
     "the device model includes no other part of the driver"),
    (r"^Sys/Nic/", r"^Sys/(DeviceCore|NicPcmcia|Driver|ZorDrv)/",
     "the board base knows no chips and no cards"),
    (r"^Sys/DeviceCore/", r"^Sys/(Nic|NicPcmcia)/",
     "chips never include boards"),
]

# --- The check -----------------------------------------------------------------------------

SOURCE_EXTENSIONS = (".h", ".hpp", ".c", ".cc", ".cpp")
HEADER_EXTENSIONS = (".h", ".hpp")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def tree_files(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                                check=True, capture_output=True, text=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        listed = []
        for folder, subfolders, names in os.walk(root):
            subfolders[:] = [s for s in subfolders if not s.startswith(".") and s != "build"]
            listed += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return sorted(f for f in listed if os.path.isfile(os.path.join(root, f)))


def top(path):
    return path.split("/", 1)[0]


def is_interface(path):
    return bool(INTERFACE_FOLDER.match(os.path.dirname(path)))


def platform_of(path):
    """The platform the file is built for."""
    return DESKTOP if DESKTOP_FILES.match(path) else WINCE


def header_platform(header):
    """The platform whose files alone may include the header; None for the project's interface."""
    return None if top(header) == "include" else platform_of(header)


def sdk_platform(header):
    """The platform whose stand-in's interface folders hold the header, or None."""
    folder = os.path.dirname(header)
    return next((p for p in PLATFORMS if SDK_FOLDERS[p].match(folder)), None)


def is_sdk_header(header, platform):
    return sdk_platform(header) == platform and os.path.basename(header) in SDK_HEADERS[platform]


def shared_name_allowed(paths):
    """Headers may share a name only as the SDK headers of the two platforms: one for each."""
    return (len(paths) == len(PLATFORMS)
            and {sdk_platform(p) for p in paths} == set(PLATFORMS)
            and all(is_sdk_header(p, sdk_platform(p)) for p in paths))


def interface_header(source, name, interface_by_name):
    """The interface header that <name> names for the source: the one on the include path of the
    platform the source targets, else (to be refused) the other platform's; None if there is none."""
    found = interface_by_name.get(name, [])
    own = [h for h in found if header_platform(h) in (None, platform_of(source))]
    return (own or found or [None])[0]


def excepted(source, header):
    return any(re.search(s, source) and re.search(h, header) for s, h, _ in EXCEPTIONS)


def check_include(source, opening, name, files, interface_by_name):
    """The rules that the include breaks (empty when it keeps them all)."""
    if opening == '"':
        if name not in files:
            return ["a quoted include names an existing header by its path from the project root"]
        if is_interface(name):
            return [f"an interface header is included like an SDK's: <{os.path.basename(name)}>"]
        header = name
    else:
        header = interface_header(source, name, interface_by_name)
        if header is None:
            if name in files or any(f.endswith("/" + name) for f in files if f.endswith(HEADER_EXTENSIONS)):
                return ["a header of the tree is included in quotes by its path from the project root"]
            return []   # the C++ library, the system, gtest
    broken = []
    source_top, header_top = top(source), top(header)
    if source_top not in ALLOWED:
        broken.append(f"the folder {source_top}/ has no line in the plan (ALLOWED)")
    elif source_top != header_top and header_top not in ALLOWED[source_top] and not excepted(source, header):
        if source_top in PRODUCT and header_top == "platform":
            if not is_sdk_header(header, platform_of(source)):
                broken.append("the product includes only the platform's SDK headers, never the simulated "
                              "card, the stand-ins' internals or their test controls")
        elif source_top == "platform" and header_top in PRODUCT:
            broken.append("the platform never includes the product")
        else:
            broken.append(f"{source_top}/ does not include {header_top}/")
    if header_platform(header) not in (None, platform_of(source)):
        broken.append("the desktop's files never include the Windows CE files' headers (their SDK among "
                      "them), nor the Windows CE files the desktop's")
    for source_pattern, header_pattern, rule in FORBIDDEN:
        if re.search(source_pattern, source) and re.search(header_pattern, header):
            broken.append(rule)
    return broken


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = tree_files(root)
    file_set = set(files)
    headers = [f for f in files if f.endswith(HEADER_EXTENSIONS)]
    interface_by_name = {}
    for header in headers:
        if is_interface(header):
            interface_by_name.setdefault(os.path.basename(header), []).append(header)

    problems = []
    by_name = {}
    for header in headers:
        by_name.setdefault(os.path.basename(header), []).append(header)
    for name, paths in sorted(by_name.items()):
        if len(paths) > 1 and not shared_name_allowed(paths):
            problems.append(f"{', '.join(paths)}: no two headers share a name, but for an SDK header "
                            "of each platform")

    for source in files:
        if not source.endswith(SOURCE_EXTENSIONS):
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE_LINE.match(line)
                if not match:
                    continue
                opening, name = match.groups()
                closing = '"' if opening == '"' else ">"
                for rule in check_include(source, opening, name, file_set, interface_by_name):
                    problems.append(f"{source}:{number}: #include {opening}{name}{closing}: {rule}")

    for problem in problems:
        print(problem)
    if problems:
        print(f"dependency check: {len(problems)} broken")
        return 1
    print(f"dependency check: {len(files)} files, every include keeps the plan")
    return 0


if __name__ == "__main__":
    sys.exit(main())
