-- Laboratory database: the templates of the blood-bank styles.
-- Written by make_blood_styles_sql.py; edit the templates there.

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "输血科发血单",
 "pages": [
  {
   "paper": 9,
   "orientation": "portrait",
   "margins": {
    "left": 10,
    "top": 10,
    "right": 10,
    "bottom": 10
   },
   "bands": [
    {
     "kind": "report_title",
     "name": "title",
     "height": 25,
     "objects": [
      {
       "kind": "text",
       "name": "t_hospital",
       "x": 0,
       "y": 0,
       "w": 190,
       "h": 9,
       "text": "[医院名称]",
       "font": {
        "family": "黑体",
        "size": 16,
        "bold": true,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "t_subtitle",
       "x": 0,
       "y": 9,
       "w": 190,
       "h": 7,
       "text": "输血科发血单",
       "font": {
        "family": "黑体",
        "size": 12,
        "bold": true,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "t_number",
       "x": 0,
       "y": 17,
       "w": 120,
       "h": 5,
       "text": "出库单号:[db_blood.\"出库单号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 166,
       "y": 0,
       "w": 24,
       "h": 24,
       "dataset": "db_qr",
       "field": "二维码",
       "keep_aspect": true
      }
     ]
    },
    {
     "kind": "page_header",
     "name": "patient",
     "height": 22.5,
     "objects": [
      {
       "kind": "text",
       "name": "p_0_0",
       "x": 0.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "姓名:[db_blood.\"姓名\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_0_1",
       "x": 47.5,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "性别:[db_blood.\"性别\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_0_2",
       "x": 95.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "年龄:[db_blood.\"年龄\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_0_3",
       "x": 142.5,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "病人ID:[db_blood.\"病人ID\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_0",
       "x": 0.0,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "科室:[db_blood.\"科室\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_1",
       "x": 47.5,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "床号:[db_blood.\"床号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_2",
       "x": 95.0,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "住院号:[db_blood.\"住院号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_3",
       "x": 142.5,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "受血者血型:[db_blood.\"受血者ABO血型\"]型 RhD[db_blood.\"受血者RhD血型\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_diag",
       "x": 0,
       "y": 10,
       "w": 190,
       "h": 5,
       "text": "临床诊断:[db_blood.\"临床诊断\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "line",
       "name": "p_line",
       "x": 0,
       "y": 15.5,
       "w": 190,
       "h": 0,
       "line_width": 1
      },
      {
       "kind": "text",
       "name": "h_0",
       "x": 0,
       "y": 16.5,
       "w": 10,
       "h": 5,
       "text": "序号",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_1",
       "x": 10,
       "y": 16.5,
       "w": 36,
       "h": 5,
       "text": "血袋号",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_2",
       "x": 46,
       "y": 16.5,
       "w": 44,
       "h": 5,
       "text": "血液品种",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_3",
       "x": 90,
       "y": 16.5,
       "w": 18,
       "h": 5,
       "text": "血量",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_4",
       "x": 108,
       "y": 16.5,
       "w": 30,
       "h": 5,
       "text": "献血者血型",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_5",
       "x": 138,
       "y": 16.5,
       "w": 26,
       "h": 5,
       "text": "采血日期",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_6",
       "x": 164,
       "y": 16.5,
       "w": 26,
       "h": 5,
       "text": "失效日期",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "line",
       "name": "h_line",
       "x": 0,
       "y": 22,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "bags",
     "dataset": "db_blood",
     "height": 5.5,
     "objects": [
      {
       "kind": "text",
       "name": "b_0",
       "x": 0,
       "y": 0,
       "w": 10,
       "h": 5.5,
       "text": "[db_blood.\"序号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_1",
       "x": 10,
       "y": 0,
       "w": 36,
       "h": 5.5,
       "text": "[db_blood.\"血袋号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_2",
       "x": 46,
       "y": 0,
       "w": 44,
       "h": 5.5,
       "text": "[db_blood.\"血液品种\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_3",
       "x": 90,
       "y": 0,
       "w": 18,
       "h": 5.5,
       "text": "[db_blood.\"血量\"][db_blood.\"血量单位\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_4",
       "x": 108,
       "y": 0,
       "w": 30,
       "h": 5.5,
       "text": "[db_blood.\"献血者ABO血型\"]型 RhD[db_blood.\"献血者RhD血型\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_5",
       "x": 138,
       "y": 0,
       "w": 26,
       "h": 5.5,
       "text": "[db_blood.\"采血日期\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_6",
       "x": 164,
       "y": 0,
       "w": 26,
       "h": 5.5,
       "text": "[db_blood.\"失效日期\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 38.5,
     "objects": [
      {
       "kind": "line",
       "name": "s_line",
       "x": 0,
       "y": 0.5,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      },
      {
       "kind": "text",
       "name": "s_text0",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "出库时间:[db_match.\"出库时间\"]    取血人:[db_match.\"取血人\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "s_text1",
       "x": 0,
       "y": 6.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_match.\"备注\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "s_label0",
       "x": 0.0,
       "y": 12.5,
       "w": 30,
       "h": 5,
       "text": "血型检验:[db_match.\"血型检验\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign0",
       "source": "field",
       "x": 30.0,
       "y": 10.5,
       "w": 30,
       "h": 11,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 63.3,
       "y": 12.5,
       "w": 30,
       "h": 5,
       "text": "审核者:[db_match.\"审核者\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign1",
       "source": "field",
       "x": 93.3,
       "y": 10.5,
       "w": 30,
       "h": 11,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 126.6,
       "y": 12.5,
       "w": 30,
       "h": 5,
       "text": "出库人:[db_match.\"出库人\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign2",
       "source": "field",
       "x": 156.6,
       "y": 10.5,
       "w": 30,
       "h": 11,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 0.0,
       "y": 25.5,
       "w": 30,
       "h": 5,
       "text": "操作人:[db_match.\"操作人\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign3",
       "source": "field",
       "x": 30.0,
       "y": 23.5,
       "w": 30,
       "h": 11,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label4",
       "x": 63.3,
       "y": 25.5,
       "w": 30,
       "h": 5,
       "text": "配血人:[db_match.\"配血人工号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign4",
       "source": "field",
       "x": 93.3,
       "y": 23.5,
       "w": 30,
       "h": 11,
       "dataset": "sign5",
       "field": "签名",
       "keep_aspect": true
      }
     ]
    },
    {
     "kind": "page_footer",
     "name": "footer",
     "height": 7,
     "objects": [
      {
       "kind": "text",
       "name": "f_note",
       "x": 0,
       "y": 1,
       "w": 120,
       "h": 5,
       "text": "输注前请核对受血者及血袋信息",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "f_pages",
       "x": 120,
       "y": 1,
       "w": 70,
       "h": 5,
       "text": "第[PAGE#]页 共[TOTALPAGES]页",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      }
     ]
    }
   ]
  }
 ]
}' AS BLOB)
 WHERE RptStyleID = 20;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "交叉配血报告单",
 "pages": [
  {
   "paper": 9,
   "orientation": "portrait",
   "margins": {
    "left": 10,
    "top": 10,
    "right": 10,
    "bottom": 10
   },
   "bands": [
    {
     "kind": "report_title",
     "name": "title",
     "height": 25,
     "objects": [
      {
       "kind": "text",
       "name": "t_hospital",
       "x": 0,
       "y": 0,
       "w": 190,
       "h": 9,
       "text": "[医院名称]",
       "font": {
        "family": "黑体",
        "size": 16,
        "bold": true,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "t_subtitle",
       "x": 0,
       "y": 9,
       "w": 190,
       "h": 7,
       "text": "交叉配血报告单",
       "font": {
        "family": "黑体",
        "size": 12,
        "bold": true,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "t_number",
       "x": 0,
       "y": 17,
       "w": 120,
       "h": 5,
       "text": "配血单号:[db_match.\"配血单号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 166,
       "y": 0,
       "w": 24,
       "h": 24,
       "dataset": "db_qr",
       "field": "二维码",
       "keep_aspect": true
      }
     ]
    },
    {
     "kind": "page_header",
     "name": "patient",
     "height": 27.5,
     "objects": [
      {
       "kind": "text",
       "name": "p_0_0",
       "x": 0.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "姓名:[db_match.\"姓名\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_0_1",
       "x": 47.5,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "性别:[db_match.\"性别\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_0_2",
       "x": 95.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "年龄:[db_match.\"年龄\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_0_3",
       "x": 142.5,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "病人ID:[db_match.\"病人ID\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_0",
       "x": 0.0,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "科室:[db_match.\"科室\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_1",
       "x": 47.5,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "床号:[db_match.\"床号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_2",
       "x": 95.0,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "住院号:[db_match.\"住院号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_1_3",
       "x": 142.5,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "受血者血型:[db_match.\"受血者ABO血型\"]型 RhD[db_match.\"受血者RhD血型\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_2_0",
       "x": 0.0,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "抗体筛查:[db_match.\"抗体筛查\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_2_1",
       "x": 47.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "配血方法:[db_match.\"配血方法\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_2_2",
       "x": 95.0,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "出库单号:[db_match.\"出库单号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_diag",
       "x": 0,
       "y": 15,
       "w": 190,
       "h": 5,
       "text": "临床诊断:[db_match.\"临床诊断\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "line",
       "name": "p_line",
       "x": 0,
       "y": 20.5,
       "w": 190,
       "h": 0,
       "line_width": 1
      },
      {
       "kind": "text",
       "name": "h_0",
       "x": 0,
       "y": 21.5,
       "w": 10,
       "h": 5,
       "text": "序号",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_1",
       "x": 10,
       "y": 21.5,
       "w": 34,
       "h": 5,
       "text": "血袋号",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_2",
       "x": 44,
       "y": 21.5,
       "w": 42,
       "h": 5,
       "text": "血液品种",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_3",
       "x": 86,
       "y": 21.5,
       "w": 16,
       "h": 5,
       "text": "血量",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_4",
       "x": 102,
       "y": 21.5,
       "w": 26,
       "h": 5,
       "text": "献血者血型",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_5",
       "x": 128,
       "y": 21.5,
       "w": 24,
       "h": 5,
       "text": "主侧",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_6",
       "x": 152,
       "y": 21.5,
       "w": 24,
       "h": 5,
       "text": "次侧",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "h_7",
       "x": 176,
       "y": 21.5,
       "w": 14,
       "h": 5,
       "text": "结论",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "line",
       "name": "h_line",
       "x": 0,
       "y": 27,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "bags",
     "dataset": "db_match",
     "height": 5.5,
     "objects": [
      {
       "kind": "text",
       "name": "b_0",
       "x": 0,
       "y": 0,
       "w": 10,
       "h": 5.5,
       "text": "[db_match.\"序号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_1",
       "x": 10,
       "y": 0,
       "w": 34,
       "h": 5.5,
       "text": "[db_match.\"血袋号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_2",
       "x": 44,
       "y": 0,
       "w": 42,
       "h": 5.5,
       "text": "[db_match.\"血液品种\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_3",
       "x": 86,
       "y": 0,
       "w": 16,
       "h": 5.5,
       "text": "[db_match.\"血量\"][db_match.\"血量单位\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_4",
       "x": 102,
       "y": 0,
       "w": 26,
       "h": 5.5,
       "text": "[db_match.\"献血者ABO血型\"]型 RhD[db_match.\"献血者RhD血型\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_5",
       "x": 128,
       "y": 0,
       "w": 24,
       "h": 5.5,
       "text": "[db_match.\"主侧\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_6",
       "x": 152,
       "y": 0,
       "w": 24,
       "h": 5.5,
       "text": "[db_match.\"次侧\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "b_7",
       "x": 176,
       "y": 0,
       "w": 14,
       "h": 5.5,
       "text": "[db_match.\"配血结论\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 20.5,
     "objects": [
      {
       "kind": "line",
       "name": "s_line",
       "x": 0,
       "y": 0.5,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      },
      {
       "kind": "text",
       "name": "s_text0",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "配血时间:[db_blood.\"配血时间\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "s_label0",
       "x": 0.0,
       "y": 7.5,
       "w": 30,
       "h": 5,
       "text": "血型检验:[db_blood.\"血型检验工号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign0",
       "source": "field",
       "x": 30.0,
       "y": 5.5,
       "w": 30,
       "h": 11,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 63.3,
       "y": 7.5,
       "w": 30,
       "h": 5,
       "text": "审核者:[db_blood.\"审核者工号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign1",
       "source": "field",
       "x": 93.3,
       "y": 5.5,
       "w": 30,
       "h": 11,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 126.6,
       "y": 7.5,
       "w": 30,
       "h": 5,
       "text": "配血人:[db_blood.\"配血人工号\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "s_sign2",
       "source": "field",
       "x": 156.6,
       "y": 5.5,
       "w": 30,
       "h": 11,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      }
     ]
    },
    {
     "kind": "page_footer",
     "name": "footer",
     "height": 7,
     "objects": [
      {
       "kind": "text",
       "name": "f_note",
       "x": 0,
       "y": 1,
       "w": 120,
       "h": 5,
       "text": "配血结果仅对本次标本负责",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "f_pages",
       "x": 120,
       "y": 1,
       "w": 70,
       "h": 5,
       "text": "第[PAGE#]页 共[TOTALPAGES]页",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      }
     ]
    }
   ]
  }
 ]
}' AS BLOB)
 WHERE RptStyleID = 21;
