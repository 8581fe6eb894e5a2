#!/usr/bin/env python3
"""Writes 07_label_styles.sql: the templates of the label and list styles.

Style 30 (BARCOMM) is the 50 x 30 mm specimen label, style 31 (CUSTOMREQRPT)
the specimen list, style 32 (CUSTOMRPT) the custom report. The building
blocks are those of make_styles_sql.py. Run this after changing a template
here and commit both files:

    python3 sample/make_label_styles_sql.py > sample/07_label_styles.sql
"""
from make_styles_sql import WIDTH, RED, document, field, line, page, page_numbers, text, write_sql

LABEL_SLOTS = 20  # labels of one request the label template tells apart


def req(column):
    return field("db_reqinfo", column)


def barcode_font_text():
    """The barcode-font text of the label being printed: the job publishes one
    variable per label (字体条码1, 字体条码2, ...), chosen here by the row."""
    expr = "''"
    for k in range(LABEL_SLOTS, 0, -1):
        expr = "IIF(LINE# = %d, 字体条码%d, %s)" % (k, k, expr)
    return "[" + expr + "]"


def label():
    objs = [
        text("l_patient", 0, 0, 32, 4.5,
             req("姓名") + " " + req("性别") + " " + req("年龄") + "岁", size=8, bold=True),
        text("l_urgent", 32, 0, 4, 4.5, "[IIF(db_reqinfo.\"急诊标志\" = '1', '急', '')]", size=8,
             bold=True, color=RED),
        # Bars from the barcode-font text: its family names the Code 128 font.
        text("l_bars", 0, 5, 36, 9, barcode_font_text(), size=24, family="Code 128"),
        text("l_number", 0, 14, 36, 3.5, req("条码号"), size=7, halign="center"),
        {"kind": "barcode", "name": "l_qr", "type": "qr", "x": 36.5, "y": 0, "w": 10.5, "h": 10.5,
         "data": req("二维码")},
        text("l_tube", 0, 18, 47, 3.5, req("标本类型") + " " + req("试管类型") + " " + req("检验组"),
             size=6.5),
        text("l_items", 0, 21.5, 47, 5.5, req("检验项目"), size=6.5, valign="top"),
    ]
    band = {"kind": "master_data", "name": "labels", "dataset": "db_reqinfo", "height": 27,
            "page_break_after": True, "objects": objs}
    sheet = {"paper": 256, "width": 50, "height": 30, "orientation": "portrait",
            "margins": {"left": 1.5, "top": 1.5, "right": 1.5, "bottom": 1.5}, "bands": [band]}
    return document("标本条码标签", [sheet])


def footer():
    return {"kind": "page_footer", "name": "footer", "height": 7, "objects": [
        text("f_printed", 0, 1, 120, 5, "打印时间:[FormatDateTime('yyyy-mm-dd hh:nn', NOW)]", size=8),
        page_numbers(),
    ]}


def specimen_list():
    title = {"kind": "report_title", "name": "title", "height": 24, "objects": [
        text("t_hospital", 0, 0, WIDTH, 9, "[医院名称]", size=16, bold=True, halign="center",
             family="黑体"),
        text("t_subtitle", 0, 9, WIDTH, 7, "标本交接清单", size=12, bold=True, halign="center",
             family="黑体"),
        text("t_sender", 0, 18, WIDTH, 5, "送检科室:[送检科室]  交接人:[交接人]", size=9),
    ]}
    heads = [("序号", 0, 9), ("申请单号", 9, 24), ("条码号", 33, 24), ("姓名", 57, 16),
             ("性别", 73, 8), ("年龄", 81, 8), ("科室", 89, 24), ("标本类型", 113, 14),
             ("试管", 127, 25), ("检验项目", 152, 38)]
    header = {"kind": "page_header", "name": "heads", "height": 7.5, "objects":
              [text("h_%d" % i, x, 1, w, 5, label, size=9, bold=True)
               for i, (label, x, w) in enumerate(heads)] + [line("h_line", 0, 7, WIDTH, 0.5)]}
    columns = ["[LINE#]", "申请单号", "条码号", "姓名", "性别", "年龄", "科室", "标本类型", "试管类型",
               "检验项目"]
    cells = []
    for i, (column, (_, x, w)) in enumerate(zip(columns, heads)):
        value = column if column.startswith("[") else field("db_appdata", column)
        cells.append(text("d_%d" % i, x, 0, w, 5, value, size=8, stretch=(i == 9)))
    data = {"kind": "master_data", "name": "specimens", "dataset": "db_appdata", "height": 5,
            "stretch": True, "objects": cells}
    summary = {"kind": "report_summary", "name": "sign", "height": 14, "objects": [
        line("s_line", 0, 1, WIDTH, 0.5),
        text("s_sign", 0, 4, WIDTH, 6, "送检人:__________  接收人:__________  接收时间:__________",
             size=9),
    ]}
    return document("标本清单", [page([title, header, data, summary, footer()])])


def custom_report():
    """Two lists of the caller's statements: RDB_CUSTOMDT1 by report unit
    (报告单元, 报告数, 打印次数) and RDB_CUSTOMDT2 by report (报告单号, 姓名,
    报告单元, 样本号, 打印次数); a list whose statement is left out is not
    printed. The subtitle is the option text's 报表标题."""
    title = {"kind": "report_title", "name": "title", "height": 18, "objects": [
        text("t_hospital", 0, 0, WIDTH, 9, "[医院名称]", size=16, bold=True, halign="center",
             family="黑体"),
        text("t_subtitle", 0, 9, WIDTH, 7, "[报表标题]", size=12, bold=True, halign="center",
             family="黑体"),
    ]}

    def heads_band(name, heads):
        objs = [text("%s_h%d" % (name, i), x, 4, w, 5, label, size=9, bold=True)
                for i, (label, x, w) in enumerate(heads)]
        objs.append(line(name + "_line", 0, 10, WIDTH, 0.5))
        return {"kind": "group_header", "name": name, "group": "'%s'" % name, "height": 10.5,
                "objects": objs}

    def rows_band(name, dataset, heads, columns):
        objs = [text("%s_d%d" % (name, i), x, 0, w, 5, field(dataset, column), size=9)
                for i, (column, (_, x, w)) in enumerate(zip(columns, heads))]
        return {"kind": "master_data", "name": name, "dataset": dataset, "height": 5, "objects": objs}

    units = [("报告单元", 0, 70), ("报告数", 70, 40), ("打印次数", 110, 40)]
    reports = [("报告单号", 0, 40), ("姓名", 40, 30), ("报告单元", 70, 50), ("样本号", 120, 30),
               ("打印次数", 150, 40)]
    return document("自定义报表", [page([
        title,
        heads_band("units", units),
        rows_band("units_rows", "RDB_CUSTOMDT1", units, [c for c, _, _ in units]),
        heads_band("reports", reports),
        rows_band("reports_rows", "RDB_CUSTOMDT2", reports, [c for c, _, _ in reports]),
        footer(),
    ])])


STYLES = {
    30: label(),
    31: specimen_list(),
    32: custom_report(),
}


def main():
    write_sql(["Laboratory database: the templates of the label, specimen-list and",
               "custom-report styles. Written by make_label_styles_sql.py; edit them there."], STYLES)


if __name__ == "__main__":
    main()
