#!/usr/bin/env python3
"""Checks report templates against docs/template.schema.json.

    scripts/check-template.py TEMPLATE...       files: plain JSON or a stored stream
    scripts/check-template.py --db LIS.DB       every style of Lab_RptStyle
    scripts/check-template.py --page PAGE.md    the full example of the page

Each problem is printed with the place it was found (for example
`pages/0/bands/2/objects/1/kind`); the exit status is 1 when any template
fails, 0 when all pass. Needs the jsonschema module (Debian: python3-jsonschema).
"""
import json
import os
import re
import sqlite3
import struct
import sys
import zlib

import jsonschema

HERE = os.path.dirname(os.path.abspath(__file__))
SCHEMA = os.path.join(HERE, "..", "docs", "template.schema.json")


def document_of(blob):
    """The JSON text of a stored template: a stream (TVXT header, zlib) or plain JSON."""
    if blob[:4] == b"TVXT":
        if len(blob) < 9 or blob[4] != 1:
            raise ValueError("not a version 1 template stream")
        (length,) = struct.unpack("<I", blob[5:9])
        text = zlib.decompress(blob[9:])
        if len(text) != length:
            raise ValueError("stream length %d, document %d bytes" % (length, len(text)))
        return text.decode("utf-8")
    return blob.decode("utf-8")


def full_example(page_path):
    """The JSON block of the page's "Full example" section."""
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    section = page.split("\n## Full example", 1)
    if len(section) != 2:
        raise ValueError("%s has no Full example section" % page_path)
    block = re.search(r"```json\n(.*?)\n```", section[1], re.S)
    if not block:
        raise ValueError("the Full example section of %s holds no json block" % page_path)
    return block.group(1)


# Keywords that judge a value; what is left of a schema without them (the
# conditions of "if" kept whole, so that each object kind still selects its
# branch) only says which keys a place knows.
VALUE_KEYWORDS = {"type", "enum", "const", "minimum", "maximum", "exclusiveMinimum", "exclusiveMaximum",
                  "minLength", "maxLength", "pattern", "required", "minItems", "maxItems", "format"}
KEY_KEYWORDS = {"additionalProperties", "unevaluatedProperties"}


def keys_only(schema):
    """`schema` without its value checks: it refuses unknown keys and nothing else."""
    if isinstance(schema, list):
        return [keys_only(s) for s in schema]
    if not isinstance(schema, dict):
        return schema
    out = {}
    for key, value in schema.items():
        if key in VALUE_KEYWORDS:
            continue
        if key == "if":
            out[key] = value
        elif key == "oneOf":
            out["anyOf"] = keys_only(value)
        elif key in ("properties", "$defs", "patternProperties"):
            out[key] = {k: keys_only(v) for k, v in value.items()}
        else:
            out[key] = keys_only(value)
    return out


def place_key(error, unknown_key):
    """Sort key: by place; a place's unknown keys after the problems inside it."""
    key = [(0, p, "") if isinstance(p, int) else (1, 0, str(p)) for p in error.absolute_path]
    return key + [(2, 0, "")] if unknown_key else key


def problems(validator, text, keys_validator=None):
    """The schema's objections to one template text, each with its place.

    A value the schema refuses is named at its place. Unknown keys are found
    apart, by the schema without its value checks: a key check of the whole
    schema names every key of an object whose kind branch failed ("fill",
    "text" and "font" of a text object with a bad colour) as unexpected,
    which would hide the real problem behind a false one."""
    try:
        document = json.loads(text)
    except ValueError as e:
        return ["not a JSON document: %s" % e]
    if keys_validator is None:
        keys_validator = type(validator)(keys_only(validator.schema))
    found = [(e, False) for e in validator.iter_errors(document) if e.validator not in KEY_KEYWORDS]
    found += [(e, True) for e in keys_validator.iter_errors(document) if e.validator in KEY_KEYWORDS]
    out = []
    for error, unknown_key in sorted(found, key=lambda f: place_key(*f)):
        place = "/".join(str(p) for p in error.absolute_path) or "(document)"
        out.append("%s: %s" % (place, error.message))
    return out


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(SCHEMA, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    keys_validator = jsonschema.Draft202012Validator(keys_only(schema))

    templates = []  # (label, text)
    args = argv[1:]
    while args:
        arg = args.pop(0)
        if arg == "--db":
            db = sqlite3.connect("file:%s?mode=ro" % args.pop(0), uri=True)
            for style_id, name, blob in db.execute(
                    "select RptStyleID, RptStyleName, RptStyleContent from Lab_RptStyle order by RptStyleID"):
                templates.append(("style %d %s" % (style_id, name), document_of(bytes(blob or b""))))
        elif arg == "--page":
            path = args.pop(0)
            templates.append((path + " full example", full_example(path)))
        else:
            with open(arg, "rb") as f:
                templates.append((arg, document_of(f.read())))

    failed = 0
    for label, text in templates:
        found = problems(validator, text, keys_validator)
        if found:
            failed += 1
            print("%s: %d problem(s)" % (label, len(found)))
            for p in found:
                print("  " + p)
        else:
            print("%s: ok" % label)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
