#!/usr/bin/env python3
"""Turns the dialog templates of a resource script into C++ data for the headless dialogs.

Usage: generate_dialog_templates.py <dialogs.rc> <resource.h> <output.cpp>

The script reads the subset of the resource language that ui/resources/dialogs.rc is written in:
DIALOGEX headers with STYLE, EXSTYLE, CAPTION and FONT lines, and CONTROL statements with the full
style of each control. Any other statement inside a dialog is an error, so the headless controls
can never silently differ from the ones the resource compiler builds. Like the resource compiler,
it adds WS_CHILD and WS_VISIBLE to the style of every CONTROL.
"""
import re
import sys

STYLE_NAMES = {
    "WS_POPUP": 0x80000000, "WS_CHILD": 0x40000000, "WS_VISIBLE": 0x10000000,
    "WS_DISABLED": 0x08000000, "WS_CAPTION": 0x00C00000, "WS_BORDER": 0x00800000,
    "WS_VSCROLL": 0x00200000, "WS_HSCROLL": 0x00100000, "WS_SYSMENU": 0x00080000,
    "WS_GROUP": 0x00020000, "WS_TABSTOP": 0x00010000, "WS_MINIMIZEBOX": 0x00020000,
    "WS_MAXIMIZEBOX": 0x00010000, "WS_EX_APPWINDOW": 0x00040000,
    "DS_FIXEDSYS": 0x0008, "DS_SETFONT": 0x0040, "DS_MODALFRAME": 0x0080,
    "BS_PUSHBUTTON": 0x0, "BS_DEFPUSHBUTTON": 0x1, "BS_GROUPBOX": 0x7,
    "BS_AUTORADIOBUTTON": 0x9,
    "LBS_NOTIFY": 0x0001, "LBS_SORT": 0x0002, "LBS_NOINTEGRALHEIGHT": 0x0100,
    "ES_LEFT": 0x0000, "ES_MULTILINE": 0x0004, "ES_READONLY": 0x0800,
}
CONTROL_IMPLIED = STYLE_NAMES["WS_CHILD"] | STYLE_NAMES["WS_VISIBLE"]


class RcError(Exception):
    pass


def read_defines(path):
    defines = {"IDC_STATIC": -1}
    with open(path, encoding="utf-8") as f:
        for line in f:
            match = re.match(r"\s*#define\s+(\w+)\s+(\S+)", line)
            if match:
                defines[match.group(1)] = int(match.group(2), 0)
    return defines


def split_arguments(text):
    """Splits at commas outside quoted strings; quotes keep "" as an escaped quote."""
    parts, current, quoted, i = [], "", False, 0
    while i < len(text):
        c = text[i]
        if c == '"':
            if quoted and text[i + 1:i + 2] == '"':
                current += '""'
                i += 2
                continue
            quoted = not quoted
        if c == "," and not quoted:
            parts.append(current.strip())
            current = ""
        else:
            current += c
        i += 1
    parts.append(current.strip())
    return parts


def string_value(token):
    if len(token) < 2 or token[0] != '"' or token[-1] != '"':
        raise RcError(f"expected a quoted text, got {token!r}")
    return token[1:-1].replace('""', '"')


def number(token, defines):
    token = token.strip()
    if token in defines:
        return defines[token]
    try:
        return int(token, 0)
    except ValueError:
        raise RcError(f"unknown identifier {token!r}") from None


def style(expression, defines):
    value = 0
    for name in expression.split("|"):
        name = name.strip()
        if name in STYLE_NAMES:
            value |= STYLE_NAMES[name]
        else:
            value |= number(name, defines)
    return value


def strip_comment(line):
    quoted = False
    for i, c in enumerate(line):
        if c == '"':
            quoted = not quoted
        elif not quoted and line.startswith("//", i):
            return line[:i]
    return line


def parse(rc_path, defines):
    with open(rc_path, encoding="utf-8") as f:
        lines = [strip_comment(line).strip() for line in f]
    dialogs, current, inside = [], None, False
    for number_, line in enumerate(lines, 1):
        try:
            if not line or line.startswith("#"):
                continue
            header = re.match(r"(\w+)\s+DIALOGEX\s+(.*)$", line)
            if header:
                x, y, cx, cy = (number(v, defines) for v in split_arguments(header.group(2)))
                current = {"id": number(header.group(1), defines), "style": 0, "exStyle": 0,
                           "caption": "", "font": ("", 0, 0, 0, 0), "rect": (x, y, cx, cy),
                           "controls": []}
                dialogs.append(current)
                continue
            if current is None:
                raise RcError(f"statement outside a dialog: {line!r}")
            keyword, _, rest = line.partition(" ")
            rest = rest.strip()
            if keyword == "STYLE":
                current["style"] = style(rest, defines)
            elif keyword == "EXSTYLE":
                current["exStyle"] = style(rest, defines)
            elif keyword == "CAPTION":
                current["caption"] = string_value(rest)
            elif keyword == "FONT":
                args = split_arguments(rest)
                args += ["0"] * (5 - len(args))
                current["font"] = (string_value(args[1]), number(args[0], defines),
                                   number(args[2], defines), number(args[3], defines),
                                   number(args[4], defines))
            elif keyword == "BEGIN":
                inside = True
            elif keyword == "END":
                inside, current = False, None
            elif keyword == "CONTROL" and inside:
                args = split_arguments(rest)
                if len(args) not in (8, 9):
                    raise RcError(f"CONTROL needs 8 or 9 arguments, has {len(args)}")
                control = {
                    "text": string_value(args[0]), "id": number(args[1], defines),
                    "class": string_value(args[2]),
                    "style": style(args[3], defines) | CONTROL_IMPLIED,
                    "rect": tuple(number(v, defines) for v in args[4:8]),
                    "exStyle": style(args[8], defines) if len(args) == 9 else 0,
                }
                current["controls"].append(control)
            else:
                raise RcError(f"statement not understood: {line!r}")
        except RcError as error:
            raise RcError(f"{rc_path}:{number_}: {error}") from None
    return dialogs


def cpp_text(text):
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= ord(c) < 0x7F:
            out.append(c)
        elif ord(c) <= 0xFFFF:
            out.append(f"\\u{ord(c):04X}")
        else:
            out.append(f"\\U{ord(c):08X}")
    return 'u"' + "".join(out) + '"'


def emit(dialogs, source_name):
    out = [f"// Made from {source_name} by generate_dialog_templates.py while building. Do not edit.",
           '#include "tests/ui/dialog_templates.h"', "", "namespace kestro_test {",
           "namespace {", ""]
    for d in dialogs:
        name, size, weight, italic, charset = d["font"]
        x, y, cx, cy = d["rect"]
        out += [f"gui::DialogTemplate MakeDialog{d['id']}() {{",
                "    gui::DialogTemplate dialog;",
                f"    dialog.id = {d['id']};",
                f"    dialog.style = 0x{d['style']:08X}u;",
                f"    dialog.exStyle = 0x{d['exStyle']:08X}u;",
                f"    dialog.caption = {cpp_text(d['caption'])};",
                f"    dialog.fontName = {cpp_text(name)};",
                f"    dialog.pointSize = {size};",
                f"    dialog.weight = {weight};",
                f"    dialog.italic = {'true' if italic else 'false'};",
                f"    dialog.charset = {charset};",
                f"    dialog.x = {x};", f"    dialog.y = {y};",
                f"    dialog.cx = {cx};", f"    dialog.cy = {cy};",
                "    dialog.controls = {"]
        for c in d["controls"]:
            cx_, cy_, cw, ch = c["rect"]
            out.append(f"        {{{c['id']}, {cpp_text(c['class'])}, 0x{c['style']:08X}u, "
                       f"0x{c['exStyle']:08X}u, {cpp_text(c['text'])}, {cx_}, {cy_}, {cw}, {ch}}},")
        out += ["    };", "    return dialog;", "}", ""]
    out += ["} // namespace", "",
            "const gui::DialogTemplate* FindDialogTemplate(int id) {"]
    for d in dialogs:
        out += [f"    static const gui::DialogTemplate dialog{d['id']} = MakeDialog{d['id']}();",
                f"    if (id == {d['id']}) {{", f"        return &dialog{d['id']};", "    }"]
    out += ["    return nullptr;", "}", "", "} // namespace kestro_test", ""]
    return "\n".join(out)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    rc_path, header_path, output_path = argv[1:]
    try:
        dialogs = parse(rc_path, read_defines(header_path))
    except RcError as error:
        sys.stderr.write(f"generate_dialog_templates.py: {error}\n")
        return 1
    text = emit(dialogs, "ui/resources/dialogs.rc")
    with open(output_path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
