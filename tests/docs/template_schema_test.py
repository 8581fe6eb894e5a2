#!/usr/bin/env python3
"""The template schema against the sample styles, the page's full example and
templates broken in the ways an author breaks them.

    template_schema_test.py SOURCE_DIR SAMPLE_DB SCHEMA_TOOL
"""
import copy
import importlib.util
import json
import os
import sqlite3
import subprocess
import sys
import unittest

SOURCE_DIR, SAMPLE_DB, SCHEMA_TOOL = sys.argv[1], sys.argv[2], sys.argv[3]

spec = importlib.util.spec_from_file_location("check_template", os.path.join(SOURCE_DIR, "scripts", "check-template.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

with open(os.path.join(SOURCE_DIR, "docs", "template.schema.json"), encoding="utf-8") as f:
    SCHEMA = json.load(f)
check.jsonschema.Draft202012Validator.check_schema(SCHEMA)
VALIDATOR = check.jsonschema.Draft202012Validator(SCHEMA)
PAGE = os.path.join(SOURCE_DIR, "docs", "template-format.md")

# A small valid template each broken case starts from.
BASE = {
    "format": "tarvex-template", "version": 1, "document_name": "t",
    "pages": [{"paper": 9, "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}, "bands": [
        {"kind": "group_header", "group": "db_detail.\"分组序号\"", "height": 6, "objects": []},
        {"kind": "master_data", "dataset": "db_detail", "height": 6, "objects": [
            {"kind": "text", "name": "result", "x": -2, "w": 30, "h": 6, "text": "[db_detail.\"结果1\"]",
             "font": {"family": "宋体", "size": 9, "color": "#FF0000"}, "fill": "none",
             "conditions": [{"expr": "db_detail.\"结果颜色\" = 255", "color": 255, "bold": True},
                            {"expr": "db_detail.\"结果颜色\" = 16711680", "color": "#0000FF", "fill": "none"}]},
            {"kind": "picture", "source": "field", "dataset": "sign_testman", "field": "签名", "w": 20, "h": 8},
            {"kind": "picture", "source": "file", "expression": "图片_1", "w": 20, "h": 8},
            {"kind": "line", "w": 180, "line_width": 0.5, "color": 0},
            {"kind": "rectangle", "w": 10, "h": 10, "frame": {"all": True, "width": 1}},
            {"kind": "barcode", "type": "qr", "data": "[db_pat.\"二维码\"]", "w": 14, "h": 14}]}]}],
    "dialogs": [{"name": "Dialog1", "caption": "条件", "controls": [
        {"kind": "label", "caption": "请选择"},
        {"kind": "date", "name": "开始日期", "value": "2026-12-01"},
        {"kind": "combo", "name": "科室", "dataset": "db_dept", "field": "名称"},
        {"kind": "ok", "caption": "查询"}]}],
}


def broken(path, value):
    """BASE with the value at `path` (a list of keys and indexes) replaced;
    a value of KeyError removes the key."""
    t = copy.deepcopy(BASE)
    node = t
    for key in path[:-1]:
        node = node[key]
    if value is KeyError:
        del node[path[-1]]
    else:
        node[path[-1]] = value
    return t


OBJ = ["pages", 0, "bands", 1, "objects"]
DLG = ["dialogs", 0, "controls"]
# (what is wrong, template, the place the schema names)
BROKEN = [
    ("unknown band kind", broken(["pages", 0, "bands", 1, "kind"], "chart"), "pages/0/bands/1/kind"),
    ("misspelt band key", broken(["pages", 0, "bands", 1, "heigth"], 6), "pages/0/bands/1"),
    ("negative band height", broken(["pages", 0, "bands", 1, "height"], -1), "pages/0/bands/1/height"),
    ("group header without group", broken(["pages", 0, "bands", 0, "group"], KeyError), "pages/0/bands/0"),
    ("negative margin", broken(["pages", 0, "margins", "left"], -5), "pages/0/margins/left"),
    ("colour as a word", broken(OBJ + [0, "fill"], "red"), "pages/0/bands/1/objects/0/fill"),
    ("colour beyond 0x00FFFFFF", broken(OBJ + [0, "font", "color"], 16777216),
     "pages/0/bands/1/objects/0/font/color"),
    ("font size 0", broken(OBJ + [0, "font", "size"], 0), "pages/0/bands/1/objects/0/font/size"),
    ("text key on a line", broken(OBJ + [3, "text"], "x"), "pages/0/bands/1/objects/3"),
    ("field picture without its field", broken(OBJ + [1, "field"], KeyError), "pages/0/bands/1/objects/1"),
    ("file picture without its expression", broken(OBJ + [2, "expression"], KeyError),
     "pages/0/bands/1/objects/2"),
    ("condition without expression", broken(OBJ + [0, "conditions", 0, "expr"], KeyError),
     "pages/0/bands/1/objects/0/conditions/0"),
    ("condition colour of five digits", broken(OBJ + [0, "conditions", 1, "color"], "#12345"),
     "pages/0/bands/1/objects/0/conditions/1/color"),
    ("condition bold as text", broken(OBJ + [0, "conditions", 0, "bold"], "yes"),
     "pages/0/bands/1/objects/0/conditions/0/bold"),
    ("unknown barcode type", broken(OBJ + [5, "type"], "ean13"), "pages/0/bands/1/objects/5/type"),
    ("dialog control of no kind the format knows", broken(DLG + [1, "kind"], "slider"), "dialogs/0/controls/1/kind"),
    ("dialog control with a value but no name", broken(DLG + [1, "name"], KeyError), "dialogs/0/controls/1"),
    ("date edit's date in another form", broken(DLG + [1, "value"], "1/12/2026"), "dialogs/0/controls/1/value"),
    ("control items from a dataset without its field", broken(DLG + [2, "field"], KeyError),
     "dialogs/0/controls/2"),
    ("another format", broken(["format"], "other"), "format"),
    ("version 2", broken(["version"], 2), "version"),
]


class TemplateSchema(unittest.TestCase):
    def assertValid(self, label, text):
        self.assertEqual(check.problems(VALIDATOR, text), [], label)

    def test_every_sample_style_is_valid(self):
        db = sqlite3.connect("file:%s?mode=ro" % SAMPLE_DB, uri=True)
        rows = db.execute("select RptStyleID, RptStyleContent from Lab_RptStyle order by RptStyleID").fetchall()
        self.assertTrue(rows)
        for style_id, blob in rows:
            with self.subTest(style=style_id):
                self.assertValid("style %d" % style_id, check.document_of(bytes(blob)))

    def test_the_full_example_of_the_page_is_valid(self):
        self.assertValid("full example", check.full_example(PAGE))

    def test_the_examples_pass_the_checking_script(self):
        examples = os.path.join(SOURCE_DIR, "docs", "examples")
        files = sorted(os.path.join(examples, f) for f in os.listdir(examples) if f.endswith(".json"))
        self.assertTrue(files)
        script = os.path.join(SOURCE_DIR, "scripts", "check-template.py")
        run = subprocess.run([sys.executable, script] + files, capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_the_object_kinds_example_holds_every_kind(self):
        with open(os.path.join(SOURCE_DIR, "docs", "examples", "object-kinds.json"), encoding="utf-8") as f:
            example = json.load(f)
        kinds = {o["kind"] for page in example["pages"] for band in page["bands"] for o in band["objects"]}
        self.assertEqual(kinds, set(SCHEMA["$defs"]["object"]["properties"]["kind"]["enum"]))

    def test_what_the_library_writes_of_every_kind_is_valid(self):
        # An object of every tool of every registered kind, as saved: a kind
        # whose schema fragment misses a key it writes fails here.
        written = subprocess.run([SCHEMA_TOOL, "--sample"], check=True, capture_output=True, text=True).stdout
        kinds = {o["kind"] for o in json.loads(written)["pages"][0]["bands"][0]["objects"]}
        self.assertEqual(kinds, set(SCHEMA["$defs"]["object"]["properties"]["kind"]["enum"]))
        self.assertValid("every kind", written)

    def test_the_base_of_the_broken_cases_is_valid(self):
        self.assertValid("base", json.dumps(BASE))

    def test_broken_templates_are_refused_at_their_place(self):
        for what, template, place in BROKEN:
            with self.subTest(what):
                found = check.problems(VALIDATOR, json.dumps(template, ensure_ascii=False))
                self.assertTrue(any(p.startswith(place + ":") for p in found), (place, found))

    def test_a_bad_value_is_the_first_and_only_problem_named(self):
        # A value that fails an object's kind branch is not followed by a
        # claim that the branch's keys are unknown.
        cases = [
            (broken(OBJ + [0, "fill"], "red"), "pages/0/bands/1/objects/0/fill: 'red' is not valid"),
            (broken(OBJ + [0, "font", "size"], 0), "pages/0/bands/1/objects/0/font/size: 0 is less than"),
            (broken(OBJ + [1, "field"], KeyError), "pages/0/bands/1/objects/1: 'field' is a required property"),
            (broken(OBJ + [0, "conditions", 0, "bold"], "yes"),
             "pages/0/bands/1/objects/0/conditions/0/bold: 'yes' is not of type 'boolean'"),
        ]
        for template, first in cases:
            with self.subTest(first):
                found = check.problems(VALIDATOR, json.dumps(template, ensure_ascii=False))
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(first), found)

    def test_unknown_keys_are_named_alone_after_the_problems_inside_their_object(self):
        template = broken(OBJ + [3, "text"], "x")
        template["pages"][0]["bands"][1]["objects"][3]["color"] = "red"
        found = check.problems(VALIDATOR, json.dumps(template))
        self.assertEqual(len(found), 2, found)
        self.assertTrue(found[0].startswith("pages/0/bands/1/objects/3/color: 'red' is not valid"), found)
        self.assertEqual(found[1], "pages/0/bands/1/objects/3: Unevaluated properties are not allowed "
                                   "('text' was unexpected)")

    def test_a_stored_stream_is_read_like_a_plain_document(self):
        text = json.dumps(BASE, ensure_ascii=False).encode("utf-8")
        import struct
        import zlib
        stream = b"TVXT\x01" + struct.pack("<I", len(text)) + zlib.compress(text, 1)
        self.assertEqual(check.document_of(stream), text.decode("utf-8"))
        with self.assertRaises(ValueError):
            check.document_of(b"TVXT\x01" + struct.pack("<I", len(text) + 1) + zlib.compress(text, 1))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
