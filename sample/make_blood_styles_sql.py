#!/usr/bin/env python3
"""Writes 07_blood_styles.sql: the templates of the blood-bank styles.

Style 20 is the blood issue form (出库单, class BLD), style 21 the cross-match
form (配血单, class BLDMATCH). Both forms run over the bags of one number
(db_blood and db_match hold the same rows); the staff signatures come from
sign_testman .. sign5 and the QR code from db_qr. Run this after changing a
template here and commit both files:

    python3 sample/make_blood_styles_sql.py > sample/07_blood_styles.sql
"""
from make_styles_sql import WIDTH, document, field, field_picture, line, page, page_numbers, text, write_sql


def title_band(dataset, subtitle, number_label, number_column):
    return {"kind": "report_title", "name": "title", "height": 25, "objects": [
        text("t_hospital", 0, 0, WIDTH, 9, "[医院名称]", size=16, bold=True, halign="center", family="黑体"),
        text("t_subtitle", 0, 9, WIDTH, 7, subtitle, size=12, bold=True, halign="center", family="黑体"),
        text("t_number", 0, 17, 120, 5, number_label + ":" + field(dataset, number_column), size=9),
        field_picture("t_qr", WIDTH - 24, 0, 24, 24, "db_qr", "二维码"),
    ]}


def patient_band(dataset, extra_row, heads):
    rows = [
        [("姓名", "姓名"), ("性别", "性别"), ("年龄", "年龄"), ("病人ID", "病人ID")],
        [("科室", "科室"), ("床号", "床号"), ("住院号", "住院号"), ("受血者血型", None)],
        extra_row,
    ]
    rows = [row for row in rows if row]
    objs = []
    y = 0
    for r, row in enumerate(rows):
        for c, (label, column) in enumerate(row):
            if column is None:
                value = field(dataset, "受血者ABO血型") + "型 RhD" + field(dataset, "受血者RhD血型")
            else:
                value = field(dataset, column)
            objs.append(text("p_%d_%d" % (r, c), c * 47.5, y, 47.5, 5, label + ":" + value, size=9))
        y += 5
    objs.append(text("p_diag", 0, y, WIDTH, 5, "临床诊断:" + field(dataset, "临床诊断"), size=9))
    y += 5
    objs.append(line("p_line", 0, y + 0.5, WIDTH, 1))
    for i, (label, x, w) in enumerate(heads):
        objs.append(text("h_%d" % i, x, y + 1.5, w, 5, label, size=9, bold=True))
    objs.append(line("h_line", 0, y + 7, WIDTH, 0.5))
    return {"kind": "page_header", "name": "patient", "height": y + 7.5, "objects": objs}


def bags_band(dataset, cells):
    objs = [text("b_%d" % i, x, 0, w, 5.5, value, size=9) for i, (x, w, value) in enumerate(cells)]
    return {"kind": "master_data", "name": "bags", "dataset": dataset, "height": 5.5, "objects": objs}


def signature_band(dataset, signers, lines):
    """The summary reads the other blood dataset: it still stands on the first
    bag when the bag rows of its own have all been printed."""
    objs = [line("s_line", 0, 0.5, WIDTH, 0.5)]
    y = 1.5
    for i, value in enumerate(lines):
        objs.append(text("s_text%d" % i, 0, y, WIDTH, 5, value, size=9))
        y += 5
    y += 1
    for i, (label, sign_dataset, column) in enumerate(signers):
        x = (i % 3) * 63.3
        row_y = y + (i // 3) * 13
        objs.append(text("s_label%d" % i, x, row_y, 30, 5, label + ":" + field(dataset, column), size=9))
        objs.append(field_picture("s_sign%d" % i, x + 30, row_y - 2, 30, 11, sign_dataset, "签名"))
    height = y + ((len(signers) + 2) // 3) * 13
    return {"kind": "report_summary", "name": "signatures", "height": height, "objects": objs}


def footer_band(note):
    return {"kind": "page_footer", "name": "footer", "height": 7, "objects": [
        text("f_note", 0, 1, 120, 5, note, size=8),
        page_numbers(),
    ]}


def issue_form():
    d = "db_blood"
    heads = [("序号", 0, 10), ("血袋号", 10, 36), ("血液品种", 46, 44), ("血量", 90, 18),
             ("献血者血型", 108, 30), ("采血日期", 138, 26), ("失效日期", 164, 26)]
    cells = [(0, 10, field(d, "序号")), (10, 36, field(d, "血袋号")), (46, 44, field(d, "血液品种")),
             (90, 18, field(d, "血量") + field(d, "血量单位")),
             (108, 30, field(d, "献血者ABO血型") + "型 RhD" + field(d, "献血者RhD血型")),
             (138, 26, field(d, "采血日期")), (164, 26, field(d, "失效日期"))]
    signers = [("血型检验", "sign_testman", "血型检验"), ("审核者", "sign_checkman", "审核者"),
               ("出库人", "sign_rechkman", "出库人"), ("操作人", "sign_releaseman", "操作人"),
               ("配血人", "sign5", "配血人工号")]
    lines = ["出库时间:" + field("db_match", "出库时间") + "    取血人:" + field("db_match", "取血人"),
             "备注:" + field("db_match", "备注")]
    bands = [title_band(d, "输血科发血单", "出库单号", "出库单号"),
             patient_band(d, [], heads),
             bags_band(d, cells),
             signature_band("db_match", signers, lines),
             footer_band("输注前请核对受血者及血袋信息")]
    return document("输血科发血单", [page(bands)])


def match_form():
    d = "db_match"
    heads = [("序号", 0, 10), ("血袋号", 10, 34), ("血液品种", 44, 42), ("血量", 86, 16),
             ("献血者血型", 102, 26), ("主侧", 128, 24), ("次侧", 152, 24), ("结论", 176, 14)]
    cells = [(0, 10, field(d, "序号")), (10, 34, field(d, "血袋号")), (44, 42, field(d, "血液品种")),
             (86, 16, field(d, "血量") + field(d, "血量单位")),
             (102, 26, field(d, "献血者ABO血型") + "型 RhD" + field(d, "献血者RhD血型")),
             (128, 24, field(d, "主侧")), (152, 24, field(d, "次侧")), (176, 14, field(d, "配血结论"))]
    extra = [("抗体筛查", "抗体筛查"), ("配血方法", "配血方法"), ("出库单号", "出库单号")]
    signers = [("血型检验", "sign_testman", "血型检验工号"), ("审核者", "sign_checkman", "审核者工号"),
               ("配血人", "sign_rechkman", "配血人工号")]
    lines = ["配血时间:" + field("db_blood", "配血时间")]
    bands = [title_band(d, "交叉配血报告单", "配血单号", "配血单号"),
             patient_band(d, extra, heads),
             bags_band(d, cells),
             signature_band("db_blood", signers, lines),
             footer_band("配血结果仅对本次标本负责")]
    return document("交叉配血报告单", [page(bands)])


STYLES = {
    20: issue_form(),
    21: match_form(),
}


def main():
    write_sql(["Laboratory database: the templates of the blood-bank styles.",
               "Written by make_blood_styles_sql.py; edit the templates there."], STYLES)


if __name__ == "__main__":
    main()
