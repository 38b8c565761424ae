#!/usr/bin/env python3
"""Writes the cases of the flat interface's integer test from api/operations.table.

    tests/api/flat_int_cases.py OUTPUT

One case per integer parameter of every flat entry: a function that calls the entry with the
value under test in that parameter and ordinary values everywhere else, objects made by the
test's Args. A parameter type this script does not know stops the build, so that a new entry
is never left out.
"""

import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import generate_api  # noqa: E402  (the table's own reader)

# The integers under test.
TESTED = {"int", "u16"}
# What Args makes for an object of each class (the same one for every use in a call). An
# Entity the entry needs is of each kind in turn (Args::entity).
OBJECTS = {
    "Entity": "a.entity()", "Pivot": "a.pivot()", "Mesh": "a.mesh()", "Camera": "a.camera()",
    "Light": "a.light()", "Bone": "a.bone()", "Sprite": "a.sprite()", "Fluid": "a.fluid()",
    "ParticleEmitter": "a.emitter()", "VoxelSprite": "a.voxel_sprite()",
    "Terrain": "a.terrain()", "Geosphere": "a.geosphere()", "OcTree": "a.octree()",
    "Surface": "a.surface()", "Brush": "a.brush()", "Texture": "a.texture()",
    "Material": "a.material()", "Shader": "a.shader()", "Action": "a.action()",
    "Stencil": "a.stencil()", "ShadowObject": "a.shadow()",
}
# Ordinary values of the other scalars.
SCALARS = {"float": "1.0f", "flag": "1", "int": "1", "u16": "1"}


def argument(row, p):
    if p.type_name in OBJECTS:
        return OBJECTS[p.type_name]
    if p.kind == "text":
        return "a.file()" if "file" in p.name else '"x"'
    if p.kind == "pointer" and p.optional and p.type_name.endswith("*"):
        return "nullptr"  # data the caller would size by the integers
    if p.type_name in SCALARS:
        return p.default or SCALARS[p.type_name]
    raise SystemExit(f"flat_int_cases.py: api_{row.name}: no ordinary value for "
                     f"'{p.type_name} {p.name}'")


def cases():
    out = []
    for group in generate_api.read_table():
        for row in group.rows:
            if row.kind != "api":
                continue
            for tested in (p for p in row.entry_params if p.type_name in TESTED):
                args = ", ".join("v" if p is tested else argument(row, p) for p in row.entry_params)
                call = f"api_{row.name}({args})"
                body = f"{call};" if row.result == "void" else f"a.Keep({call});"
                any_entity = any(p.type_name == "Entity" and p.required for p in row.entry_params)
                out.append(f'{{"api_{row.name}", "{tested.name}", {str(any_entity).lower()}, '
                           f'[]([[maybe_unused]] Args& a, int32_t v) {{ {body} }}}},')
    return out


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    try:
        lines = cases()
    except generate_api.TableError as error:
        raise SystemExit(str(error)) from None
    text = ("// Written by tests/api/flat_int_cases.py from api/operations.table.\n"
            + "\n".join(lines) + "\n")
    target = pathlib.Path(argv[1])
    target.parent.mkdir(parents=True, exist_ok=True)
    if not target.exists() or target.read_text() != text:
        target.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
