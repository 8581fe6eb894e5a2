#!/usr/bin/env python3
"""Writes 06_styles.sql: the templates of the sample report styles.

The templates are plain template documents (docs/template-format.md), stored
as they are in Lab_RptStyle.RptStyleContent; the library loads a plain
document as well as a compressed stream. Run this after changing a template
here and commit both files:

    python3 sample/make_styles_sql.py > sample/06_styles.sql
"""
import json

WIDTH = 190  # printable width of an A4 portrait page with 10 mm margins

RED, BLUE = 255, 16711680


def text(name, x, y, w, h, value, size=9, bold=False, color=0, halign="left", valign="center",
         stretch=False, family="宋体", frame=None):
    o = {"kind": "text", "name": name, "x": x, "y": y, "w": w, "h": h, "text": value,
         "font": {"family": family, "size": size, "bold": bold, "color": color},
         "halign": halign, "valign": valign, "stretch": stretch}
    if frame:
        o["frame"] = frame
    return o


def line(name, x, y, w, width=0.5):
    return {"kind": "line", "name": name, "x": x, "y": y, "w": w, "h": 0, "line_width": width}


def field_picture(name, x, y, w, h, dataset, field):
    return {"kind": "picture", "name": name, "source": "field", "x": x, "y": y, "w": w, "h": h,
            "dataset": dataset, "field": field, "keep_aspect": True}


def file_picture(name, x, y, w, h, expression):
    return {"kind": "picture", "name": name, "source": "file", "x": x, "y": y, "w": w, "h": h,
            "expression": expression, "keep_aspect": True}


def field(dataset, column):
    """The text of one column of a dataset, as an expression in a text."""
    return '[%s."%s"]' % (dataset, column)


def pat(column):
    return field("db_pat", column)


def coloured(name, x, y, w, h, value, size, halign="left"):
    """The value in red or blue by the row's 结果颜色, else in black."""
    o = text(name, x, y, w, h, "[%s]" % value, size=size, halign=halign)
    o["conditions"] = [{"expr": 'db_detail."结果颜色" = %d' % colour, "color": colour}
                       for colour in (RED, BLUE)]
    return o


def title_band(subtitle, with_qr=True):
    objs = [
        text("t_hospital", 0, 0, WIDTH, 9, "[医院名称]", size=16, bold=True, halign="center",
             family="黑体"),
        text("t_subtitle", 0, 9, WIDTH, 7, subtitle, size=12, bold=True, halign="center",
             family="黑体"),
    ]
    if with_qr:
        objs.append(field_picture("t_qr", WIDTH - 20, 0, 20, 20, "db_qr", "二维码"))
    return {"kind": "report_title", "name": "title", "height": 22, "objects": objs}


def patient_band(columns=True, size=9):
    rows = [
        [("姓名", "姓名"), ("性别", "性别"), ("年龄", '[db_pat."年龄"][db_pat."年龄单位"]'),
         ("病人类型", "病人类型")],
        [("科室", "科室"), ("床号", "床号"), ("住院号", "住院号"), ("样本号", "样本号")],
        [("标本类型", "标本类型"), ("申请医生", "申请医生"), ("临床诊断", "临床诊断"),
         ("条码号", "条码号")],
    ]
    objs = []
    y = 0
    for r, row in enumerate(rows):
        for c, (label, column) in enumerate(row):
            value = column if column.startswith("[") else pat(column)
            objs.append(text("p_%d_%d" % (r, c), c * 47.5, y, 47.5, 5, label + ":" + value, size=size))
        y += 5
    objs.append(line("p_line", 0, y + 0.5, WIDTH, 1))
    height = y + 1
    if columns:
        heads = [("序号", 0, 10), ("检验项目", 10, 62), ("结果", 72, 28), ("提示", 100, 12),
                 ("单位", 112, 28), ("参考范围", 140, 50)]
        for i, (label, x, w) in enumerate(heads):
            objs.append(text("h_%d" % i, x, y + 1.5, w, 5, label, size=size, bold=True))
        objs.append(line("h_line", 0, y + 7, WIDTH, 0.5))
        height = y + 7.5
    return {"kind": "page_header", "name": "patient", "height": height, "objects": objs}


def results_band(size=9, row=5.5):
    objs = [text("r_no", 0, 0, 10, row, "[LINE#]", size=size),
            text("r_name", 10, 0, 62, row, '[db_detail."名称"]', size=size)]
    objs.append(coloured("r_result", 72, 0, 28, row, 'db_detail."文字结果"', size))
    objs.append(coloured("r_flag", 100, 0, 12, row, 'db_detail."标志"', size))
    objs.append(text("r_unit", 112, 0, 28, row, '[db_detail."结果单位"]', size=size))
    # The display text of 参考范围 holds one line per range.
    objs.append(text("r_range", 140, 0, 50, row, '[db_detail."参考范围"]', size=size, stretch=True))
    return {"kind": "master_data", "name": "results", "dataset": "db_detail", "height": row,
            "stretch": True, "objects": objs}


def signature_band(extra=()):
    objs = [line("s_line", 0, 0.5, WIDTH, 0.5),
            text("s_remark", 0, 1.5, WIDTH, 5, "备注:" + pat("备注"), size=9)]
    signers = [("检验者", "sign_testman", "检验者"), ("审核者", "sign_checkman", "审核者"),
               ("复审者", "sign_rechkman", "复审者"), ("发布者", "sign_releaseman", "发布者")]
    for i, (label, dataset, column) in enumerate(signers):
        x = i * 47.5
        objs.append(text("s_label%d" % i, x, 8, 14, 8, label + ":", size=9))
        objs.append(field_picture("s_sign%d" % i, x + 14, 7, 26, 10, dataset, "签名"))
    objs += [
        text("s_times", 0, 18, WIDTH, 5,
             "采样时间:" + pat("采样时间") + "  接收时间:" + pat("接收时间") + "  报告时间:" +
             pat("报告时间"), size=8),
    ]
    objs += list(extra)
    return {"kind": "report_summary", "name": "signatures", "height": 24 + (26 if extra else 0),
            "objects": objs}


def page_numbers():
    """The page numbers at the right of a page footer."""
    return text("f_pages", 120, 1, 70, 5, "第[PAGE#]页 共[TOTALPAGES]页", size=8, halign="right")


def footer_band(note="本报告仅对所检测标本负责"):
    return {"kind": "page_footer", "name": "footer", "height": 7, "objects": [
        text("f_note", 0, 1, 120, 5, note + "  打印次数:" + pat("打印次数"), size=8),
        page_numbers(),
    ]}


def page(bands, paper=9, orientation="portrait"):
    return {"paper": paper, "orientation": orientation,
            "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}, "bands": bands}


def document(name, pages):
    return {"format": "tarvex-template", "version": 1, "document_name": name, "pages": pages}


def routine(name, subtitle, size=9, row=5.5, extra_summary=(), note="本报告仅对所检测标本负责",
            paper=9, orientation="portrait"):
    return document(name, [page([title_band(subtitle), patient_band(size=size),
                                 results_band(size, row), signature_band(extra_summary),
                                 footer_band(note)], paper, orientation)])


def graph_pictures():
    objs = []
    for k in range(1, 5):
        x = (k - 1) * 47.5
        objs.append(file_picture("g_pic%d" % k, x, 26, 45, 20, "图片_%d" % k))
        objs.append(text("g_cap%d" % k, x, 46, 45, 4, "[图片名称_%d]" % k, size=7, halign="center"))
    return objs


def indexed(count):
    """Results at fixed places from the numbered variables (transfer type 10)."""
    rows = []
    for k in range(1, count + 1):
        y = (k - 1) * 6
        rows += [
            text("code_%d" % k, 0, y, 18, 6, "[报告代号_%d]" % k, size=8),
            text("name_%d" % k, 18, y, 52, 6, "[名称_%d]" % k, size=9),
            text("result_%d" % k, 70, y, 30, 6, "[文字结果_%d]" % k, size=9, halign="right"),
            text("flag_%d" % k, 102, y, 10, 6, "[标志_%d]" % k, size=9),
            text("unit_%d" % k, 112, y, 28, 6, "[单位_%d]" % k, size=8),
            text("ref_%d" % k, 140, y, 50, 6, "[参考范围1_%d]" % k, size=8),
        ]
    band = {"kind": "master_data", "name": "fixed_results", "height": count * 6, "objects": rows}
    return document("血常规自助打印报告", [page([title_band("血常规检验报告单(自助打印)"),
                                                  patient_band(), band, signature_band(),
                                                  footer_band("自助打印")])])


def item_codes():
    """Hepatitis B serology at fixed places, by item code (transfer type 30)."""
    codes = ["HBSAG", "HBSAB", "HBEAG", "HBEAB", "HBCAB"]
    rows = []
    for i, code in enumerate(codes):
        y = i * 8
        rows += [
            text("code_" + code, 0, y, 22, 8, "[%s]" % code, size=9),
            text("name_" + code, 22, y, 50, 8, "[名称_%s]" % code, size=10),
            text("result_" + code, 72, y, 40, 8, "[文字结果_%s]" % code, size=10, bold=True),
            text("flag_" + code, 112, y, 22, 8, "[标志_%s]" % code, size=9),
            text("ref_" + code, 134, y, 56, 8, "[参考范围_%s]" % code, size=9),
            line("line_" + code, 0, y + 8, WIDTH, 0.3),
        ]
    band = {"kind": "master_data", "name": "serology", "height": len(codes) * 8 + 2, "objects": rows}
    group = {"kind": "report_title", "name": "group", "height": 6, "objects": [
        text("grp", 0, 0, WIDTH, 6, "第[当前组号]组 共[总组数]组", size=9, halign="right")]}
    return document("乙肝两对半报告", [page([title_band("乙肝两对半检验报告单"), group,
                                            patient_band(columns=False), band, signature_band(),
                                            footer_band()])])


def microbiology(with_sensitivities):
    germs = {"kind": "master_data", "name": "germs", "dataset": "db_detail", "height": 6,
             "stretch": True, "objects": [
                 # A stain result or a long germ name takes several lines:
                 # every text of the row stretches, so the band grows to fit.
                 text("m_name", 0, 0, 70, 6, '[db_detail."名称"]', size=10, bold=True,
                      stretch=True),
                 text("m_result", 70, 0, 40, 6, '[db_detail."文字结果"]', size=10, stretch=True),
                 text("m_desc", 110, 0, 80, 6, '[db_detail."文字描述"]', size=9, stretch=True),
             ]}
    bands = [title_band("微生物培养及药敏报告" if with_sensitivities else "微生物培养报告"),
             patient_band(columns=False), germs]
    if with_sensitivities:
        bands.append({"kind": "group_header", "name": "germ", "group": 'db_med."细菌代号"',
                      "height": 12, "objects": [
                          text("g_germ", 0, 1, WIDTH, 5, '细菌:[db_med."名称"]  ' +
                               '[db_med."英文名称"]', size=10, bold=True),
                          text("g_h1", 0, 6, 60, 5, "抗菌药物", size=9, bold=True),
                          text("g_h2", 60, 6, 30, 5, "结果", size=9, bold=True),
                          text("g_h3", 90, 6, 30, 5, "MIC(μg/ml)", size=9, bold=True),
                          text("g_h4", 120, 6, 30, 5, "KB(mm)", size=9, bold=True),
                          text("g_h5", 150, 6, 40, 5, "敏感折点", size=9, bold=True),
                          line("g_line", 0, 11.5, WIDTH, 0.5),
                      ]})
        bands.append({"kind": "master_data", "name": "drugs", "dataset": "db_med", "height": 5,
                      "objects": [
                          text("d_name", 0, 0, 60, 5, '[db_med."药敏名称"]', size=9),
                          text("d_result", 60, 0, 30, 5, '[db_med."药敏结果"]', size=9),
                          text("d_mic", 90, 0, 30, 5, '[db_med."MIC"]', size=9),
                          text("d_kb", 120, 0, 30, 5, '[db_med."RAD"]', size=9),
                          text("d_break", 150, 0, 40, 5, '[db_med."KB法敏感范围"]', size=9),
                      ]})
    stain = [field_picture("m_stain", 0, 26, 60, 40, "db_piclist", "图片1"),
             text("m_stain_name", 62, 26, 100, 5, '[db_piclist."图片1名称"]', size=9),
             text("m_stain_desc", 62, 32, 128, 20, '[db_piclist."图片1描述"]', size=8)]
    bands += [signature_band(stain if with_sensitivities else ()),
              footer_band("药敏结果仅供临床参考")]
    name = "微生物培养及药敏报告" if with_sensitivities else "微生物培养报告"
    return document(name, [page(bands)])


def page_images():
    band = {"kind": "master_data", "name": "pages", "dataset": "DB_REPORTLIST", "height": 277,
            "page_break_after": True, "objects": [
                field_picture("pg", 0, 0, WIDTH, 277, "DB_REPORTLIST", "report")]}
    return document("多页合并报告", [page([band])])


STYLES = {
    # A5 landscape: 190 mm wide like A4 portrait, so the same layout fits.
    1: routine("常规报告", "检验报告单", size=8.5, row=4.8, paper=11, orientation="landscape"),
    2: routine("常规长报告", "检验报告单", size=8, row=4.5),
    3: routine("血常规报告", "血常规检验报告单", size=8.5, row=4.6, extra_summary=graph_pictures()),
    4: indexed(33),
    5: microbiology(True),
    6: microbiology(False),
    7: routine("免疫分组报告", "免疫检验报告单",
               extra_summary=[text("grp", 0, 26, WIDTH, 5, "第[当前组号]组 共[总组数]组", size=9)]),
    8: item_codes(),
    9: routine("外部系统报告", "检验报告单(外部系统)", note="外部系统调用打印"),
    10: page_images(),
}


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


def write_sql(header, styles):
    """Prints the header comment lines, then one UPDATE a style of `styles`."""
    for comment in header:
        print("-- " + comment)
    for style_id, doc in styles.items():
        body = json.dumps(doc, ensure_ascii=False, indent=1)
        print()
        print("UPDATE Lab_RptStyle SET RptStyleContent = CAST(%s AS BLOB)" % sql_text(body))
        print(" WHERE RptStyleID = %d;" % style_id)


def main():
    write_sql(["Laboratory database: the templates of the report styles.",
               "Written by make_styles_sql.py; edit the templates there."], STYLES)


if __name__ == "__main__":
    main()
