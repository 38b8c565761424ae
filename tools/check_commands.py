#!/usr/bin/env python3
"""Checks the procedural commands against their list, api/commands.list.

    tools/check_commands.py     exit 1, naming each fault, when a listed command is not defined
                                in api/commands.h (with api/generated/commands.inc and the
                                bodies in api/commands_*.cpp), when it takes another road than
                                its section says, or when a command is defined but not listed

A road is recognised by the command's body: [method] a template over the wrapper family that
calls framework::Checked(first).Name; [type] a call of T<Type>::Name; [flat] a call of an api_
entry; [glue] a call of a glue_ entry; [own] any body.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADERS = [ROOT / "api/commands.h", ROOT / "api/generated/commands.inc"]
SOURCES = sorted((ROOT / "api").glob("commands_*.cpp"))

# A function at the start of a line: an optional template line, a result type, the name.
FUNCTION = re.compile(
    r"^(?P<template>template <[^\n]*>\n)?(?:inline )?[\w:]+(?:<[^\n(]*>)?[&*]? (?P<name>\w+)\(",
    re.M)


def read_list(path):
    """(road, name) in list order."""
    road, out = None, []
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        section = re.fullmatch(r"\[(\w+)\].*", line)
        if section:
            road = section.group(1)
            continue
        if road is None:
            sys.exit(f"{path}:{number}: a name before the first [road]")
        out.extend((road, name) for name in line.split())
    return out


def body_at(text, start):
    """The text from start to the end of the definition's braces; None for a declaration."""
    depth, i = 0, start
    while i < len(text):
        c = text[i]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and c == ";":
            return None
        elif depth == 0 and c == "{":
            break
        i += 1
    braces = 0
    for j in range(i, len(text)):
        braces += {"{": 1, "}": -1}.get(text[j], 0)
        if braces == 0:
            return text[start:j + 1]
    return text[start:]


def definitions(paths, declared_only=False):
    """name -> list of (template line or '', body or None)."""
    found = {}
    for path in paths:
        text = path.read_text()
        text = text[text.find("namespace api {"):]
        for m in FUNCTION.finditer(text):
            body = body_at(text, m.start("name"))
            found.setdefault(m.group("name"), []).append((m.group("template") or "", body))
    return found


def road_fault(road, name, template, body):
    if road == "method":
        if "std::derived_from<" not in template or "framework::Checked(" not in body:
            return "is no dispatch to the first argument's own type"
    elif road == "type":
        if not re.search(r"\bT\w+::\w+\(", body):
            return "calls no wrapper type's function"
    elif road in ("flat", "glue"):
        if not re.search(rf"\b{'api' if road == 'flat' else 'glue'}_\w+\(", body):
            return f"reaches no {road} entry"
    elif road != "own":
        return f"has an unknown road [{road}]"
    return None


def main():
    listed = read_list(ROOT / "api/commands.list")
    in_headers = definitions(HEADERS)
    bodies = definitions(SOURCES)
    faults = []
    for road, name in listed:
        forms = in_headers.get(name)
        if not forms:
            faults.append(f"{name}: listed but not in api/commands.h")
            continue
        template, body = forms[0]
        if body is None:
            body = next((b for _, b in bodies.get(name, []) if b), None)
        if body is None:
            faults.append(f"{name}: declared but defined nowhere")
            continue
        fault = road_fault(road, name, template, body)
        if fault:
            faults.append(f"{name} [{road}]: {fault}")
    names = {name for _, name in listed}
    for name in sorted(set(in_headers) - names):
        faults.append(f"{name}: in api/commands.h but not listed")
    for fault in faults:
        print(fault)
    print(f"{len(listed)} commands listed, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
