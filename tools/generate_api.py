#!/usr/bin/env python3
"""Writes the API's flat interface and method glue from api/operations.table.

    tools/generate_api.py           rewrite api/flat.h, api/glue.h and api/generated/*
    tools/generate_api.py --check   fail (exit 1) when a written file differs from the table

The output goes through clang-format with the project's style, so it is byte for byte what
the checked-in files hold.
"""

import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "api" / "operations.table"

# Engine classes that cross the interface as Entity* and are checked for their class.
ENTITY_FAMILY = {
    "Entity", "Pivot", "Mesh", "Camera", "Light", "Bone", "Sprite", "Fluid", "ParticleEmitter",
    "VoxelSprite", "Terrain", "Geosphere", "OcTree",
}
# Other engine objects, crossing as pointers to themselves.
OBJECTS = {
    "Surface", "Brush", "Texture", "Material", "Shader", "Action", "Constraint", "RigidBody",
    "Matrix", "AnimationKeys", "Stencil", "ShadowObject",
}
# Objects that can end while the caller still holds their address (the engine deletes a
# finished action; a shadow or stencil may have been freed already): an entry takes one only
# while LiveAt (api/flat_support.h) finds it live, and otherwise acts as for a null one.
LIVE_CHECKED = {"Action", "ShadowObject", "Stencil"}
# The types the flat interface names, and those only the glue adds (C++ alone).
FLAT_TYPES = sorted({"Entity"} | OBJECTS - {"Matrix", "AnimationKeys"})
GLUE_TYPES = ["AnimationKeys", "Bone", "Matrix"]
STRUCTS = {"Matrix", "AnimationKeys"}
# Application functions the engine calls back, by the table's name: the C type that crosses
# and its declaration (the same type as the engine's).
FUNCTIONS = {
    "FieldFunction": (
        "api_FieldFunction", "typedef float (*api_FieldFunction)(float x, float y, float z);"),
    "ParticleFunction": (
        "api_ParticleFunction",
        "typedef void (*api_ParticleFunction)(Entity* particle, int32_t life);"),
}
SCALARS = {
    "int": "int32_t", "u32": "uint32_t", "float": "float", "double": "double", "flag": "uint8_t",
}


# The wrapper lines of a group, each followed by row names:
#   own      the wrapper method has logic of its own and is written by hand in api/
#   none     the row is no wrapper method (the procedural commands alone use it)
#   static   a type function, although a parameter is of the wrapper's engine class
#   makes    an object result is new: made with CreateObject (as for Create... and Load...)
DIRECTIVES = ("own", "none", "static", "makes")
# The wrapper type of each engine class that crosses the interface.
WRAPPERS = {
    "Entity": "TEntity", "Pivot": "TPivot", "Mesh": "TMesh", "Camera": "TCamera",
    "Light": "TLight", "Bone": "TBone", "Sprite": "TSprite", "Fluid": "TFluid",
    "ParticleEmitter": "TParticleEmitter", "VoxelSprite": "TVoxelSprite", "Surface": "TSurface",
    "Brush": "TBrush", "Texture": "TTexture", "Material": "TMaterial", "Shader": "TShader",
    "Action": "TAction", "Constraint": "TConstraint", "RigidBody": "TRigidBody",
    "Matrix": "TMatrix", "AnimationKeys": "TAnimationKeys", "Terrain": "TTerrain",
    "Geosphere": "TGeosphere", "OcTree": "TOcTree", "ShadowObject": "TShadowObject",
    "Stencil": "TStencil",
}
WRAPPER_SCALARS = {
    "int": "int", "u32": "uint32_t", "float": "float", "double": "double", "flag": "int",
    "u16": "int",
}

# The procedural commands of a group, each followed by command names, by the road they take:
#   method  dispatch: the same-named method of the first argument, through its own type
#   type    the wrapper type's function of the same name
#   flat    the flat entry, wrapper arguments unwrapped and an object result wrapped
#   narrow  as flat, the first argument narrowed to TEntity first (any other object: null)
#   glue    the glue entry, as flat
# "Command=Method" names a command whose method has another name.
ROADS = ("method", "type", "flat", "narrow", "glue")


class TableError(Exception):
    pass


class Param:
    """One parameter: how it crosses the interface and how the engine call sees it."""

    def __init__(self, text):
        text, _, default = text.partition("=")
        self.default = default.strip() or None
        text = text.strip()
        # Taken by the wrapper method and the commands for the sake of their signature, but
        # read by nothing: the flat or glue entry does not have it.
        self.unread = text.startswith("unread ")
        if self.unread:
            text = text[len("unread "):]
        match = re.fullmatch(r"(.+?)\s*\b([A-Za-z_]\w*)", text.strip())
        if not match:
            raise TableError(f"bad parameter '{text}'")
        type_name, self.name = match.group(1).strip(), match.group(2)
        self.optional = type_name.endswith("?")
        type_name = type_name.rstrip("?").strip()
        self.is_ref = type_name.endswith("&")
        if self.is_ref:
            type_name = type_name[:-1].strip()
        self.type_name = type_name
        if type_name == "text":
            self.kind, self.c_type = "text", "const char*"
        elif type_name == "u16":
            self.kind, self.c_type = "u16", "int32_t"
        elif self.is_ref:
            self.kind = "ref"
            self.c_type = f"{SCALARS.get(type_name, 'Entity' if type_name in ENTITY_FAMILY else type_name)}*"
        elif type_name in SCALARS:
            self.kind, self.c_type = "scalar", SCALARS[type_name]
        elif type_name in ENTITY_FAMILY:
            self.kind = "entity" if type_name == "Entity" else "subclass"
            self.c_type = "Entity*"
        elif type_name in OBJECTS:
            self.kind, self.c_type = "pointer", f"{type_name}*"
        elif type_name in FUNCTIONS:
            self.kind, self.c_type = "pointer", FUNCTIONS[type_name][0]
        elif type_name.endswith("*"):
            self.kind, self.c_type = "pointer", type_name
        else:
            raise TableError(f"unknown parameter type '{type_name}'")

    @property
    def arg_name(self):
        """The name of the parameter in the definition: converted ones get a local of the
        table's name."""
        return f"{self.name}_arg" if self.kind in ("text", "u16", "ref", "subclass") else self.name

    @property
    def required(self):
        return self.kind in ("entity", "subclass", "pointer", "ref") and not self.optional

    @property
    def checked_name(self):
        return self.arg_name if self.kind == "ref" else self.name

    def refusal(self):
        """The test that refuses the argument, or None for one taken as it comes."""
        if self.type_name in LIVE_CHECKED and self.kind == "pointer":
            lives = f"LiveAt({self.name})"
            return f"({self.name} && !{lives})" if self.optional else f"!{lives}"
        return f"!{self.checked_name}" if self.required else None

    def declaration(self, with_name=True):
        return f"{self.c_type} {self.name}" if with_name else self.c_type


def result_type(type_name):
    if type_name == "void":
        return "void"
    if type_name == "text":
        return "const char*"
    if type_name in SCALARS:
        return SCALARS[type_name]
    if type_name in ENTITY_FAMILY:
        return "Entity*"
    if type_name in OBJECTS:
        return f"{type_name}*"
    return type_name


def default_result(type_name):
    if type_name == "void":
        return ""
    if type_name in SCALARS:
        return "0"
    return "nullptr"


class Row:
    def __init__(self, kind, text, group, comments):
        self.kind, self.group, self.comments = kind, group, comments
        head, rest = split_signature(text)
        result, self.name = head.rsplit(None, 1) if " " in head.strip() else ("", head)
        self.result = result.strip()
        params_text, tail = rest
        self.params = [Param(p) for p in split_params(params_text)]
        # The parameters of the entry itself.
        self.entry_params = [p for p in self.params if not p.unread]
        tail = tail.strip()
        self.expression = tail.startswith("=>")
        if tail == "own":
            self.call = None
        elif tail.startswith("="):
            self.call = tail[2 if self.expression else 1:].strip()
        else:
            raise TableError(f"{self.name}: expected '= call', '=> expression' or 'own'")
        if kind in ("field", "method") and self.call is not None:
            raise TableError(f"{self.name}: {kind} rows are written by hand")

    @property
    def c_name(self):
        if self.kind == "api":
            return f"api_{self.name}"
        if self.kind == "glue":
            wrapper = self.group.wrapper
            return f"glue_{self.name}" if wrapper == "-" else f"glue_{wrapper}_{self.name}"
        return self.name

    def declaration(self):
        params = ", ".join(p.declaration() for p in self.entry_params)
        if not params and self.kind == "api":
            params = "void"  # C reads () as "any arguments"
        return f"{result_type(self.result)} {self.c_name}({params});"

    def engine_call(self):
        call = self.call
        if self.expression or "(" in call:
            return call
        receiver = re.match(r"([A-Za-z_]\w*)->", call)
        names = [p.name for p in self.entry_params
                 if not (receiver and p.name == receiver.group(1))]
        return f"{call}({', '.join(names)})"

    def definition(self):
        params = ", ".join(f"{p.c_type} {p.arg_name}" for p in self.entry_params)
        lines = [f"{result_type(self.result)} {self.c_name}({params}) {{"]
        text_result = self.result == "text"
        if text_result:
            lines.append("static std::string result;")
        for p in self.entry_params:
            if p.kind == "text":
                lines.append(f'const std::string {p.name} = TextArg({p.arg_name}, "{self.c_name}");')
        for p in self.entry_params:
            if p.kind == "subclass":
                lines.append(f"{p.type_name}* const {p.name} = dynamic_cast<{p.type_name}*>({p.arg_name});")
        checks = [p.refusal() for p in self.entry_params if p.refusal()]
        if checks:
            fallback = 'KeepText(result, "")' if text_result else default_result(self.result)
            lines.append(f"if ({' || '.join(checks)}) return {fallback};".replace("return ;", "return;"))
        for p in self.entry_params:
            if p.kind == "ref":
                ref_type = SCALARS.get(p.type_name, p.type_name)
                lines.append(f"{ref_type}& {p.name} = *{p.arg_name};")
            elif p.kind == "u16":
                lines.append(f"const uint16_t {p.name} = static_cast<uint16_t>({p.arg_name});")
        call = self.engine_call()
        if text_result:
            lines.append(f"return KeepText(result, {call});")
        elif self.result == "void":
            lines.append(f"{call};")
        else:
            lines.append(f"return {call};")
        lines.append("}")
        return "\n".join(lines)


class Group:
    def __init__(self, name, wrapper, title):
        self.name, self.wrapper, self.title = name, wrapper, title
        self.rows = []
        self.directives = {key: set() for key in DIRECTIVES}
        self.commands = []  # (road, command name, row name) in table order

    def add_command(self, text):
        match = re.fullmatch(r"command\s+(\w+):\s*(.*)", text)
        if not match or match.group(1) not in ROADS:
            raise TableError(f"bad command line '{text}' (one of: {', '.join(ROADS)})")
        road = match.group(1)
        if self.wrapper == "-" and road in ("method", "type"):
            raise TableError(f"command {road}: a group without a wrapper type has no methods")
        for name in match.group(2).split():
            command, _, row = name.partition("=")
            self.commands.append((road, command, row or command))

    def command_row(self, name):
        rows = [r for r in self.rows if r.name == name and r.kind in ("api", "glue", "method")]
        if len(rows) != 1:
            raise TableError(f"[{self.name}] command: {len(rows)} rows named '{name}'")
        return rows[0]

    def add_directive(self, text):
        match = re.fullmatch(r"wrapper\s+(\w+):\s*(.*)", text)
        if not match or match.group(1) not in DIRECTIVES:
            raise TableError(f"bad wrapper line '{text}' (one of: {', '.join(DIRECTIVES)})")
        if self.wrapper == "-":
            raise TableError("a group without a wrapper type takes no wrapper line")
        self.directives[match.group(1)].update(match.group(2).split())

    def check_directives(self):
        names = {row.name for row in self.rows}
        for key, listed in self.directives.items():
            for name in sorted(listed - names):
                raise TableError(f"[{self.name}] wrapper {key}: no row '{name}'")
        for _, _, row in self.commands:
            self.command_row(row)


def split_signature(text):
    open_at = text.find("(")
    if open_at < 0:
        raise TableError(f"no parameter list in '{text}'")
    depth = 0
    for i in range(open_at, len(text)):
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        if depth == 0:
            return text[:open_at].strip(), (text[open_at + 1:i], text[i + 1:])
    raise TableError(f"unclosed parameter list in '{text}'")


def split_params(text):
    params, depth, start = [], 0, 0
    for i, c in enumerate(text):
        depth += {"(": 1, "<": 1, ")": -1, ">": -1}.get(c, 0)
        if c == "," and depth == 0:
            params.append(text[start:i])
            start = i + 1
    if text[start:].strip():
        params.append(text[start:])
    return params


def read_table():
    groups, comments = [], []
    for number, line in enumerate(TABLE.read_text().splitlines(), 1):
        stripped = line.strip()
        try:
            if not stripped or stripped.startswith("#"):
                continue
            if stripped.startswith("//"):
                comments.append(stripped)
                continue
            header = re.fullmatch(r"\[(\w+)\s+([\w-]+)\]\s*(.*)", stripped)
            if header:
                groups.append(Group(*header.groups()))
                continue
            if stripped.startswith("wrapper "):
                if not groups:
                    raise TableError("wrapper line before the first group")
                groups[-1].add_directive(stripped)
                continue
            if stripped.startswith("command "):
                if not groups:
                    raise TableError("command line before the first group")
                groups[-1].add_command(stripped)
                continue
            kind, rest = stripped.split(None, 1)
            if kind not in ("api", "glue", "field", "method"):
                raise TableError(f"unknown row kind '{kind}'")
            if not groups:
                raise TableError("row before the first group")
            groups[-1].rows.append(Row(kind, rest, groups[-1], comments))
            comments = []
        except TableError as error:
            raise TableError(f"{TABLE.name}:{number}: {error}") from None
    for group in groups:
        try:
            group.check_directives()
        except TableError as error:
            raise TableError(f"{TABLE.name}: {error}") from None
    return groups


def engine_argument(p, name):
    """What a wrapper-side variable `name` holding parameter p passes to the flat entry."""
    if p.kind == "text":
        return f"{name}.c_str()"
    if p.type_name in WRAPPERS:
        return f"{WRAPPERS[p.type_name]}::GetInstance({name})"
    if p.kind == "ref":
        return f"&{name}"
    if p.type_name == "flag":
        return f"static_cast<uint8_t>({name})"
    return name


class Method:
    """A row as a method (or type function) of its group's wrapper type: arguments and results
    convert as the forwarding rule says, the receiver being the first required parameter of the
    wrapper's engine class."""

    def __init__(self, row):
        self.row, self.group = row, row.group
        self.wrapper = self.group.wrapper
        engine_class = self.wrapper[1:]
        self.receiver = None
        if row.name not in self.group.directives["static"]:
            self.receiver = next((p for p in row.params
                                  if p.type_name == engine_class and not p.optional), None)
        self.params = [p for p in row.params if p is not self.receiver]
        for p in self.params:
            if not (p.kind in ("text", "u16") or p.type_name in WRAPPERS or p.type_name in SCALARS
                    or p.kind == "pointer"):
                raise TableError(f"{row.name}: no wrapper form for '{p.type_name}' (wrapper own?)")

    @staticmethod
    def param_type(p):
        if p.kind == "text":
            return "const std::string&"
        if p.type_name in WRAPPERS:
            return f"const std::shared_ptr<{WRAPPERS[p.type_name]}>&"
        if p.kind == "ref":
            return f"{SCALARS[p.type_name]}&"
        if p.kind in ("scalar", "u16"):
            return WRAPPER_SCALARS[p.type_name]
        return p.c_type

    @staticmethod
    def local(p):
        """The parameter's name in the definition: never that of a view of the wrapper."""
        return f"{p.name}_arg"

    @staticmethod
    def argument(p):
        return engine_argument(p, Method.local(p))

    def makes(self):
        name = self.row.name
        return name.startswith(("Create", "Load")) or name in self.group.directives["makes"]

    def result(self):
        """The result type and how the entry's result becomes it."""
        type_name = self.row.result
        if type_name == "void":
            return "void", "{call};"
        if type_name in SCALARS:
            return WRAPPER_SCALARS[type_name], "return {call};"
        if type_name == "text":
            return "std::string", "return framework::FromCString({call});"
        if type_name not in WRAPPERS:
            raise TableError(f"{self.row.name}: no wrapper form for a '{type_name}' result")
        if self.makes():
            made = self.wrapper if type_name in ENTITY_FAMILY else WRAPPERS[type_name]
            return f"std::shared_ptr<{made}>", f"return {made}::CreateObject({{call}});"
        if type_name == "Brush":  # the brushes the engine hands out are new: get or make
            return "std::shared_ptr<TBrush>", "return TBrush::GetOrMake({call});"
        found = "TEntity" if type_name in ENTITY_FAMILY else WRAPPERS[type_name]
        return f"std::shared_ptr<{found}>", f"return {found}::GetObject({{call}});"

    def declaration(self):
        params = []
        for p in self.params:
            default = f" = {p.default}" if p.default else ""
            params.append(f"{self.param_type(p)} {p.name}{default}")
        static = "" if self.receiver else "static "
        return f"{static}{self.result()[0]} {self.row.name}({', '.join(params)});"

    def inline(self):
        """Methods over scalars alone are defined in the header, so that the call the caller
        makes is the entry's own."""
        simple = all(p.type_name not in WRAPPERS and p.kind != "text" for p in self.params)
        return simple and (self.row.result == "void" or self.row.result in SCALARS)

    def definition(self):
        params = ", ".join(f"{self.param_type(p)} " + (f"/*{p.name}*/" if p.unread else self.local(p))
                           for p in self.params)
        arguments = [self.argument(p) if p is not self.receiver else "Receiver()"
                     for p in self.row.entry_params]
        call = f"{self.row.c_name}({', '.join(arguments)})"
        result, body = self.result()
        inline = "inline " if self.inline() else ""
        return (f"{inline}{result} {self.wrapper}::{self.row.name}({params}) {{\n"
                f"{body.format(call=call)}\n}}")


class Command:
    """A procedural command over a row: a free function in namespace api that takes and gives
    wrappers and returns 0 where the row returns nothing."""

    def __init__(self, group, road, name, row):
        self.group, self.road, self.name, self.row = group, road, name, row
        self.method = Method(row)
        if road == "method":
            if not row.params or row.params[0].type_name != group.wrapper[1:]:
                raise TableError(f"command {name}: the first parameter is no {group.wrapper}")
        elif road == "type" and self.method.receiver is not None:
            raise TableError(f"command {name}: '{row.name}' is no type function")
        if road == "narrow" and not (row.params and row.params[0].type_name in ENTITY_FAMILY):
            raise TableError(f"command {name}: the first parameter is no entity")
        if road not in ("method", "type") and len(row.entry_params) != len(row.params):
            raise TableError(f"command {name}: an unread parameter needs a method or type road")

    @staticmethod
    def parameter(p, type_text=None):
        default = f" = {p.default}" if p.default else ""
        return f"{type_text or Method.param_type(p)} {p.name}{default}"

    def result(self):
        """The result type, and the statement made of the call."""
        type_name = self.row.result
        if type_name == "void":
            return "int", "{call};\nreturn 0;"
        if self.road in ("method", "type"):
            return self.method.result()[0], "return {call};"
        if type_name == "Action":  # an action keeps the wrapper it has; one is made when missing
            return "std::shared_ptr<TAction>", "return TAction::GetOrMake({call});"
        return self.method.result()

    def unwrapped(self, p, first):
        if self.road == "narrow" and first:
            return f"TEntity::GetInstance(framework::Cast<TEntity>({p.name}))"
        return engine_argument(p, p.name)

    def definition(self):
        result, body = self.result()
        row, method = self.row, self.method
        template = ""
        if self.road == "method":
            receiver = row.params[0]
            template = f"template <std::derived_from<{self.group.wrapper}> W>\n"
            params = [f"const std::shared_ptr<W>& {receiver.name}"]
            params += [self.parameter(p) for p in row.params[1:]]
            args = ", ".join(p.name for p in row.params[1:])
            call = f"framework::Checked({receiver.name}).{row.name}({args})"
        elif self.road == "type":
            params = [self.parameter(p) for p in method.params]
            args = ", ".join(p.name for p in method.params)
            call = f"{self.group.wrapper}::{row.name}({args})"
        else:
            params = [self.parameter(p, "const std::shared_ptr<TObject>&"
                                     if self.road == "narrow" and i == 0 else None)
                      for i, p in enumerate(row.params)]
            args = ", ".join(self.unwrapped(p, i == 0) for i, p in enumerate(row.params))
            call = f"{row.c_name}({args})"
        comments = "".join(c + "\n" for c in row.comments)
        return (f"{comments}{template}inline {result} {self.name}({', '.join(params)}) {{\n"
                f"{body.format(call=call)}\n}}")


def commands(groups):
    out = []
    for group in groups:
        made = [Command(group, road, name, group.command_row(row))
                for road, name, row in group.commands]
        if made:
            out.append(f"\n// {group.title}\n")
            out.extend(command.definition() + "\n" for command in made)
    return "\n".join(out)


def wrapper_methods(group):
    skipped = group.directives["own"] | group.directives["none"]
    return [Method(row) for row in group.rows
            if row.kind in ("api", "glue") and row.name not in skipped]


def wrapper_groups(groups):
    return [g for g in groups if g.wrapper != "-"]


GENERATED = "// Written by tools/generate_api.py from api/operations.table; edit the table, not this file."

FLAT_HEADER = """{generated}
//
// The flat function interface: one plain function per operation of the API, callable from C
// and C++. Engine objects cross as pointers (incomplete struct types in C); every entity is an
// Entity* whatever its class, and an entry that needs a mesh, camera or light checks. Integers
// are 32-bit, reals 32-bit floats, flags single bytes (only the low byte of a caller's integer
// counts). Text goes in as NUL-terminated 8-bit strings (null is an error) and comes back in
// a buffer of the entry, valid until its next call, never null. An entry given a null object
// that it needs does nothing and returns 0 or null; so does one given an action, shadow or
// stencil that has ended (a finished action is deleted by the world update).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
{cxx_classes}
#else
{c_types}
#endif

// Application functions that the engine calls back.
{functions}

#ifdef __cplusplus
extern "C" {{
#endif
{body}
#ifdef __cplusplus
}}
#endif
"""

GLUE_HEADER = """{generated}
//
// The method glue (glue_Wrapper_Method: engine operations the flat interface does not offer,
// taking objects as the flat entries do) and the field-access glue (addresses of engine
// fields and statics by class and field code, engine lists by cursor).
#pragma once

#include <cstdint>
#include <vector>

#include "api/flat.h"
#include "api/glue_codes.h"

{cxx_classes}
{body}"""

FORWARD_SOURCE = """{generated}
#include "{header}"

#include <cstdint>
#include <string>

#include "api/flat_support.h"
#include "scene3d/engine.h"

{opening}{body}{closing}"""


METHODS_INCLUDE = """{generated}
//
// The methods of {wrapper} that forward to one engine operation, inside its class body.
{body}"""

INLINE_INCLUDE = """{generated}
//
// The methods of {wrapper} over scalars alone, defined where the class is, after it.
namespace api {{
{body}
}}  // namespace api
"""

METHODS_SOURCE = """{generated}
#include <cstdint>
#include <memory>
#include <string>

#include "api/flat.h"
#include "api/glue.h"
#include "api/wrappers.h"
#include "framework/strings.h"

namespace api {{
{body}
}}  // namespace api
"""


COMMANDS_INCLUDE = """{generated}
//
// The procedural commands that forward to one operation, included by api/commands.h.
namespace api {{
{body}
}}  // namespace api
"""


def method_declarations(group):
    out = []
    for method in wrapper_methods(group):
        out.extend(method.row.comments)
        out.append(method.declaration())
    return "\n".join(out) + "\n"


def method_definitions(groups):
    out = []
    for group in wrapper_groups(groups):
        methods = [m for m in wrapper_methods(group) if not m.inline()]
        if methods:
            out.append(f"\n// {group.wrapper}: {group.title}\n")
            out.extend(method.definition() + "\n" for method in methods)
    return "\n".join(out)


def inline_definitions(group):
    return "\n".join(m.definition() + "\n" for m in wrapper_methods(group) if m.inline())


def declarations(groups, kinds):
    out = []
    for group in groups:
        rows = [r for r in group.rows if r.kind in kinds]
        if not rows:
            continue
        out.append(f"\n// {group.title}")
        for row in rows:
            out.extend(row.comments)
            out.append(row.declaration())
    return "\n".join(out) + "\n"


def definitions(groups, kinds):
    out = []
    for group in groups:
        rows = [r for r in group.rows if r.kind in kinds and r.call is not None]
        if not rows:
            continue
        out.append(f"// {group.title}\n")
        for row in rows:
            out.append(row.definition() + "\n")
    return "\n".join(out)


def class_declarations(names):
    return "\n".join(f"{'struct' if name in STRUCTS else 'class'} {name};" for name in names)


def function_types():
    return "\n".join(declaration for _, declaration in FUNCTIONS.values())


def render(groups):
    c_types = "\n".join(f"typedef struct {name} {name};" for name in FLAT_TYPES)
    flat = FLAT_HEADER.format(generated=GENERATED, cxx_classes=class_declarations(FLAT_TYPES),
                              c_types=c_types, functions=function_types(),
                              body=declarations(groups, {"api"}))
    glue = GLUE_HEADER.format(generated=GENERATED, cxx_classes=class_declarations(GLUE_TYPES),
                              body=declarations(groups, {"glue", "field"}))
    flat_source = FORWARD_SOURCE.format(generated=GENERATED, header="api/flat.h",
                                        opening='extern "C" {\n\n',
                                        body=definitions(groups, {"api"}),
                                        closing='\n}  // extern "C"\n')
    glue_source = FORWARD_SOURCE.format(generated=GENERATED, header="api/glue.h", opening="",
                                        body=definitions(groups, {"glue"}), closing="")
    outputs = {
        "api/flat.h": flat,
        "api/glue.h": glue,
        "api/generated/flat_forward.cpp": flat_source,
        "api/generated/glue_forward.cpp": glue_source,
        "api/generated/wrapper_methods.cpp": METHODS_SOURCE.format(
            generated=GENERATED, body=method_definitions(groups)),
        "api/generated/commands.inc": COMMANDS_INCLUDE.format(
            generated=GENERATED, body=commands(groups)),
    }
    for group in wrapper_groups(groups):
        outputs[f"api/generated/{group.name}_methods.inc"] = METHODS_INCLUDE.format(
            generated=GENERATED, wrapper=group.wrapper, body=method_declarations(group))
        outputs[f"api/generated/{group.name}_inline.inc"] = INLINE_INCLUDE.format(
            generated=GENERATED, wrapper=group.wrapper, body=inline_definitions(group))
    return outputs


def formatted(path, text):
    done = subprocess.run(["clang-format", "--style=file", f"--assume-filename={ROOT / path}"],
                          input=text, capture_output=True, text=True, cwd=ROOT, check=False)
    if done.returncode != 0:
        raise SystemExit(f"clang-format failed on {path}: {done.stderr}")
    return done.stdout


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        raise SystemExit(__doc__)
    try:
        outputs = {path: formatted(path, text) for path, text in render(read_table()).items()}
    except TableError as error:
        raise SystemExit(str(error)) from None
    stale = []
    for path, text in outputs.items():
        target = ROOT / path
        if target.exists() and target.read_text() == text:
            continue
        if check:
            stale.append(path)
        else:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text)
    if stale:
        print("out of date with api/operations.table (run tools/generate_api.py):", *stale,
              sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
