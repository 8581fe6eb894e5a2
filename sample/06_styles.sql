-- Laboratory database: the templates of the report styles.
-- Written by make_styles_sql.py; edit the templates there.

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "常规报告",
 "pages": [
  {
   "paper": 11,
   "orientation": "landscape",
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
     "height": 22,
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
       "text": "检验报告单",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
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
       "text": "姓名:[db_pat.\"姓名\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "性别:[db_pat.\"性别\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "科室:[db_pat.\"科室\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "床号:[db_pat.\"床号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "住院号:[db_pat.\"住院号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "样本号:[db_pat.\"样本号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
        "size": 8.5,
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
       "w": 62,
       "h": 5,
       "text": "检验项目",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 72,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "结果",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 100,
       "y": 16.5,
       "w": 12,
       "h": 5,
       "text": "提示",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 112,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "单位",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 140,
       "y": 16.5,
       "w": 50,
       "h": 5,
       "text": "参考范围",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
     "name": "results",
     "dataset": "db_detail",
     "height": 4.8,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "r_no",
       "x": 0,
       "y": 0,
       "w": 10,
       "h": 4.8,
       "text": "[LINE#]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "r_name",
       "x": 10,
       "y": 0,
       "w": 62,
       "h": 4.8,
       "text": "[db_detail.\"名称\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "r_result",
       "x": 72,
       "y": 0,
       "w": 28,
       "h": 4.8,
       "text": "[db_detail.\"文字结果\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_flag",
       "x": 100,
       "y": 0,
       "w": 12,
       "h": 4.8,
       "text": "[db_detail.\"标志\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_unit",
       "x": 112,
       "y": 0,
       "w": 28,
       "h": 4.8,
       "text": "[db_detail.\"结果单位\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "r_range",
       "x": 140,
       "y": 0,
       "w": 50,
       "h": 4.8,
       "text": "[db_detail.\"参考范围\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 24,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "text": "本报告仅对所检测标本负责  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 1;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "常规长报告",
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
     "height": 22,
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
       "text": "检验报告单",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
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
       "text": "姓名:[db_pat.\"姓名\"]",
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
       "name": "p_0_1",
       "x": 47.5,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "性别:[db_pat.\"性别\"]",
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
       "name": "p_0_2",
       "x": 95.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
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
       "name": "p_0_3",
       "x": 142.5,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "病人类型:[db_pat.\"病人类型\"]",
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
       "name": "p_1_0",
       "x": 0.0,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "科室:[db_pat.\"科室\"]",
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
       "name": "p_1_1",
       "x": 47.5,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "床号:[db_pat.\"床号\"]",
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
       "name": "p_1_2",
       "x": 95.0,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "住院号:[db_pat.\"住院号\"]",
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
       "name": "p_1_3",
       "x": 142.5,
       "y": 5,
       "w": 47.5,
       "h": 5,
       "text": "样本号:[db_pat.\"样本号\"]",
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
       "name": "p_2_0",
       "x": 0.0,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "标本类型:[db_pat.\"标本类型\"]",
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
       "name": "p_2_1",
       "x": 47.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "申请医生:[db_pat.\"申请医生\"]",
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
       "name": "p_2_2",
       "x": 95.0,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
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
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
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
        "size": 8,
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
       "w": 62,
       "h": 5,
       "text": "检验项目",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "x": 72,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "结果",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "x": 100,
       "y": 16.5,
       "w": 12,
       "h": 5,
       "text": "提示",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "x": 112,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "单位",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "x": 140,
       "y": 16.5,
       "w": 50,
       "h": 5,
       "text": "参考范围",
       "font": {
        "family": "宋体",
        "size": 8,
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
     "name": "results",
     "dataset": "db_detail",
     "height": 4.5,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "r_no",
       "x": 0,
       "y": 0,
       "w": 10,
       "h": 4.5,
       "text": "[LINE#]",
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
       "name": "r_name",
       "x": 10,
       "y": 0,
       "w": 62,
       "h": 4.5,
       "text": "[db_detail.\"名称\"]",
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
       "name": "r_result",
       "x": 72,
       "y": 0,
       "w": 28,
       "h": 4.5,
       "text": "[db_detail.\"文字结果\"]",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_flag",
       "x": 100,
       "y": 0,
       "w": 12,
       "h": 4.5,
       "text": "[db_detail.\"标志\"]",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_unit",
       "x": 112,
       "y": 0,
       "w": 28,
       "h": 4.5,
       "text": "[db_detail.\"结果单位\"]",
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
       "name": "r_range",
       "x": 140,
       "y": 0,
       "w": 50,
       "h": 4.5,
       "text": "[db_detail.\"参考范围\"]",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 24,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "text": "本报告仅对所检测标本负责  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 2;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "血常规报告",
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
     "height": 22,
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
       "text": "血常规检验报告单",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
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
       "text": "姓名:[db_pat.\"姓名\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "性别:[db_pat.\"性别\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "科室:[db_pat.\"科室\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "床号:[db_pat.\"床号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "住院号:[db_pat.\"住院号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "样本号:[db_pat.\"样本号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
        "size": 8.5,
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
       "w": 62,
       "h": 5,
       "text": "检验项目",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 72,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "结果",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 100,
       "y": 16.5,
       "w": 12,
       "h": 5,
       "text": "提示",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 112,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "单位",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
       "x": 140,
       "y": 16.5,
       "w": 50,
       "h": 5,
       "text": "参考范围",
       "font": {
        "family": "宋体",
        "size": 8.5,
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
     "name": "results",
     "dataset": "db_detail",
     "height": 4.6,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "r_no",
       "x": 0,
       "y": 0,
       "w": 10,
       "h": 4.6,
       "text": "[LINE#]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "r_name",
       "x": 10,
       "y": 0,
       "w": 62,
       "h": 4.6,
       "text": "[db_detail.\"名称\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "r_result",
       "x": 72,
       "y": 0,
       "w": 28,
       "h": 4.6,
       "text": "[db_detail.\"文字结果\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_flag",
       "x": 100,
       "y": 0,
       "w": 12,
       "h": 4.6,
       "text": "[db_detail.\"标志\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_unit",
       "x": 112,
       "y": 0,
       "w": 28,
       "h": 4.6,
       "text": "[db_detail.\"结果单位\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "r_range",
       "x": 140,
       "y": 0,
       "w": 50,
       "h": 4.6,
       "text": "[db_detail.\"参考范围\"]",
       "font": {
        "family": "宋体",
        "size": 8.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 50,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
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
       "kind": "picture",
       "name": "g_pic1",
       "source": "file",
       "x": 0.0,
       "y": 26,
       "w": 45,
       "h": 20,
       "expression": "图片_1",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "g_cap1",
       "x": 0.0,
       "y": 46,
       "w": 45,
       "h": 4,
       "text": "[图片名称_1]",
       "font": {
        "family": "宋体",
        "size": 7,
        "bold": false,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "g_pic2",
       "source": "file",
       "x": 47.5,
       "y": 26,
       "w": 45,
       "h": 20,
       "expression": "图片_2",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "g_cap2",
       "x": 47.5,
       "y": 46,
       "w": 45,
       "h": 4,
       "text": "[图片名称_2]",
       "font": {
        "family": "宋体",
        "size": 7,
        "bold": false,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "g_pic3",
       "source": "file",
       "x": 95.0,
       "y": 26,
       "w": 45,
       "h": 20,
       "expression": "图片_3",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "g_cap3",
       "x": 95.0,
       "y": 46,
       "w": 45,
       "h": 4,
       "text": "[图片名称_3]",
       "font": {
        "family": "宋体",
        "size": 7,
        "bold": false,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "picture",
       "name": "g_pic4",
       "source": "file",
       "x": 142.5,
       "y": 26,
       "w": 45,
       "h": 20,
       "expression": "图片_4",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "g_cap4",
       "x": 142.5,
       "y": 46,
       "w": 45,
       "h": 4,
       "text": "[图片名称_4]",
       "font": {
        "family": "宋体",
        "size": 7,
        "bold": false,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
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
       "text": "本报告仅对所检测标本负责  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 3;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "血常规自助打印报告",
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
     "height": 22,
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
       "text": "血常规检验报告单(自助打印)",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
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
       "text": "姓名:[db_pat.\"姓名\"]",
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
       "text": "性别:[db_pat.\"性别\"]",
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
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
       "text": "科室:[db_pat.\"科室\"]",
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
       "text": "床号:[db_pat.\"床号\"]",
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
       "text": "住院号:[db_pat.\"住院号\"]",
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
       "text": "样本号:[db_pat.\"样本号\"]",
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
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
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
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
       "w": 62,
       "h": 5,
       "text": "检验项目",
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
       "x": 72,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "结果",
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
       "x": 100,
       "y": 16.5,
       "w": 12,
       "h": 5,
       "text": "提示",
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
       "x": 112,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "单位",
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
       "x": 140,
       "y": 16.5,
       "w": 50,
       "h": 5,
       "text": "参考范围",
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
     "name": "fixed_results",
     "height": 198,
     "objects": [
      {
       "kind": "text",
       "name": "code_1",
       "x": 0,
       "y": 0,
       "w": 18,
       "h": 6,
       "text": "[报告代号_1]",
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
       "name": "name_1",
       "x": 18,
       "y": 0,
       "w": 52,
       "h": 6,
       "text": "[名称_1]",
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
       "name": "result_1",
       "x": 70,
       "y": 0,
       "w": 30,
       "h": 6,
       "text": "[文字结果_1]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_1",
       "x": 102,
       "y": 0,
       "w": 10,
       "h": 6,
       "text": "[标志_1]",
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
       "name": "unit_1",
       "x": 112,
       "y": 0,
       "w": 28,
       "h": 6,
       "text": "[单位_1]",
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
       "name": "ref_1",
       "x": 140,
       "y": 0,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_1]",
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
       "name": "code_2",
       "x": 0,
       "y": 6,
       "w": 18,
       "h": 6,
       "text": "[报告代号_2]",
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
       "name": "name_2",
       "x": 18,
       "y": 6,
       "w": 52,
       "h": 6,
       "text": "[名称_2]",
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
       "name": "result_2",
       "x": 70,
       "y": 6,
       "w": 30,
       "h": 6,
       "text": "[文字结果_2]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_2",
       "x": 102,
       "y": 6,
       "w": 10,
       "h": 6,
       "text": "[标志_2]",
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
       "name": "unit_2",
       "x": 112,
       "y": 6,
       "w": 28,
       "h": 6,
       "text": "[单位_2]",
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
       "name": "ref_2",
       "x": 140,
       "y": 6,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_2]",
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
       "name": "code_3",
       "x": 0,
       "y": 12,
       "w": 18,
       "h": 6,
       "text": "[报告代号_3]",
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
       "name": "name_3",
       "x": 18,
       "y": 12,
       "w": 52,
       "h": 6,
       "text": "[名称_3]",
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
       "name": "result_3",
       "x": 70,
       "y": 12,
       "w": 30,
       "h": 6,
       "text": "[文字结果_3]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_3",
       "x": 102,
       "y": 12,
       "w": 10,
       "h": 6,
       "text": "[标志_3]",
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
       "name": "unit_3",
       "x": 112,
       "y": 12,
       "w": 28,
       "h": 6,
       "text": "[单位_3]",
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
       "name": "ref_3",
       "x": 140,
       "y": 12,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_3]",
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
       "name": "code_4",
       "x": 0,
       "y": 18,
       "w": 18,
       "h": 6,
       "text": "[报告代号_4]",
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
       "name": "name_4",
       "x": 18,
       "y": 18,
       "w": 52,
       "h": 6,
       "text": "[名称_4]",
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
       "name": "result_4",
       "x": 70,
       "y": 18,
       "w": 30,
       "h": 6,
       "text": "[文字结果_4]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_4",
       "x": 102,
       "y": 18,
       "w": 10,
       "h": 6,
       "text": "[标志_4]",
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
       "name": "unit_4",
       "x": 112,
       "y": 18,
       "w": 28,
       "h": 6,
       "text": "[单位_4]",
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
       "name": "ref_4",
       "x": 140,
       "y": 18,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_4]",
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
       "name": "code_5",
       "x": 0,
       "y": 24,
       "w": 18,
       "h": 6,
       "text": "[报告代号_5]",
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
       "name": "name_5",
       "x": 18,
       "y": 24,
       "w": 52,
       "h": 6,
       "text": "[名称_5]",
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
       "name": "result_5",
       "x": 70,
       "y": 24,
       "w": 30,
       "h": 6,
       "text": "[文字结果_5]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_5",
       "x": 102,
       "y": 24,
       "w": 10,
       "h": 6,
       "text": "[标志_5]",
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
       "name": "unit_5",
       "x": 112,
       "y": 24,
       "w": 28,
       "h": 6,
       "text": "[单位_5]",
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
       "name": "ref_5",
       "x": 140,
       "y": 24,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_5]",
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
       "name": "code_6",
       "x": 0,
       "y": 30,
       "w": 18,
       "h": 6,
       "text": "[报告代号_6]",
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
       "name": "name_6",
       "x": 18,
       "y": 30,
       "w": 52,
       "h": 6,
       "text": "[名称_6]",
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
       "name": "result_6",
       "x": 70,
       "y": 30,
       "w": 30,
       "h": 6,
       "text": "[文字结果_6]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_6",
       "x": 102,
       "y": 30,
       "w": 10,
       "h": 6,
       "text": "[标志_6]",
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
       "name": "unit_6",
       "x": 112,
       "y": 30,
       "w": 28,
       "h": 6,
       "text": "[单位_6]",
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
       "name": "ref_6",
       "x": 140,
       "y": 30,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_6]",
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
       "name": "code_7",
       "x": 0,
       "y": 36,
       "w": 18,
       "h": 6,
       "text": "[报告代号_7]",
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
       "name": "name_7",
       "x": 18,
       "y": 36,
       "w": 52,
       "h": 6,
       "text": "[名称_7]",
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
       "name": "result_7",
       "x": 70,
       "y": 36,
       "w": 30,
       "h": 6,
       "text": "[文字结果_7]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_7",
       "x": 102,
       "y": 36,
       "w": 10,
       "h": 6,
       "text": "[标志_7]",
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
       "name": "unit_7",
       "x": 112,
       "y": 36,
       "w": 28,
       "h": 6,
       "text": "[单位_7]",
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
       "name": "ref_7",
       "x": 140,
       "y": 36,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_7]",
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
       "name": "code_8",
       "x": 0,
       "y": 42,
       "w": 18,
       "h": 6,
       "text": "[报告代号_8]",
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
       "name": "name_8",
       "x": 18,
       "y": 42,
       "w": 52,
       "h": 6,
       "text": "[名称_8]",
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
       "name": "result_8",
       "x": 70,
       "y": 42,
       "w": 30,
       "h": 6,
       "text": "[文字结果_8]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_8",
       "x": 102,
       "y": 42,
       "w": 10,
       "h": 6,
       "text": "[标志_8]",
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
       "name": "unit_8",
       "x": 112,
       "y": 42,
       "w": 28,
       "h": 6,
       "text": "[单位_8]",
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
       "name": "ref_8",
       "x": 140,
       "y": 42,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_8]",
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
       "name": "code_9",
       "x": 0,
       "y": 48,
       "w": 18,
       "h": 6,
       "text": "[报告代号_9]",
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
       "name": "name_9",
       "x": 18,
       "y": 48,
       "w": 52,
       "h": 6,
       "text": "[名称_9]",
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
       "name": "result_9",
       "x": 70,
       "y": 48,
       "w": 30,
       "h": 6,
       "text": "[文字结果_9]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_9",
       "x": 102,
       "y": 48,
       "w": 10,
       "h": 6,
       "text": "[标志_9]",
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
       "name": "unit_9",
       "x": 112,
       "y": 48,
       "w": 28,
       "h": 6,
       "text": "[单位_9]",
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
       "name": "ref_9",
       "x": 140,
       "y": 48,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_9]",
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
       "name": "code_10",
       "x": 0,
       "y": 54,
       "w": 18,
       "h": 6,
       "text": "[报告代号_10]",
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
       "name": "name_10",
       "x": 18,
       "y": 54,
       "w": 52,
       "h": 6,
       "text": "[名称_10]",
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
       "name": "result_10",
       "x": 70,
       "y": 54,
       "w": 30,
       "h": 6,
       "text": "[文字结果_10]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_10",
       "x": 102,
       "y": 54,
       "w": 10,
       "h": 6,
       "text": "[标志_10]",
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
       "name": "unit_10",
       "x": 112,
       "y": 54,
       "w": 28,
       "h": 6,
       "text": "[单位_10]",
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
       "name": "ref_10",
       "x": 140,
       "y": 54,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_10]",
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
       "name": "code_11",
       "x": 0,
       "y": 60,
       "w": 18,
       "h": 6,
       "text": "[报告代号_11]",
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
       "name": "name_11",
       "x": 18,
       "y": 60,
       "w": 52,
       "h": 6,
       "text": "[名称_11]",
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
       "name": "result_11",
       "x": 70,
       "y": 60,
       "w": 30,
       "h": 6,
       "text": "[文字结果_11]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_11",
       "x": 102,
       "y": 60,
       "w": 10,
       "h": 6,
       "text": "[标志_11]",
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
       "name": "unit_11",
       "x": 112,
       "y": 60,
       "w": 28,
       "h": 6,
       "text": "[单位_11]",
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
       "name": "ref_11",
       "x": 140,
       "y": 60,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_11]",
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
       "name": "code_12",
       "x": 0,
       "y": 66,
       "w": 18,
       "h": 6,
       "text": "[报告代号_12]",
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
       "name": "name_12",
       "x": 18,
       "y": 66,
       "w": 52,
       "h": 6,
       "text": "[名称_12]",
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
       "name": "result_12",
       "x": 70,
       "y": 66,
       "w": 30,
       "h": 6,
       "text": "[文字结果_12]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_12",
       "x": 102,
       "y": 66,
       "w": 10,
       "h": 6,
       "text": "[标志_12]",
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
       "name": "unit_12",
       "x": 112,
       "y": 66,
       "w": 28,
       "h": 6,
       "text": "[单位_12]",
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
       "name": "ref_12",
       "x": 140,
       "y": 66,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_12]",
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
       "name": "code_13",
       "x": 0,
       "y": 72,
       "w": 18,
       "h": 6,
       "text": "[报告代号_13]",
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
       "name": "name_13",
       "x": 18,
       "y": 72,
       "w": 52,
       "h": 6,
       "text": "[名称_13]",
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
       "name": "result_13",
       "x": 70,
       "y": 72,
       "w": 30,
       "h": 6,
       "text": "[文字结果_13]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_13",
       "x": 102,
       "y": 72,
       "w": 10,
       "h": 6,
       "text": "[标志_13]",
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
       "name": "unit_13",
       "x": 112,
       "y": 72,
       "w": 28,
       "h": 6,
       "text": "[单位_13]",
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
       "name": "ref_13",
       "x": 140,
       "y": 72,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_13]",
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
       "name": "code_14",
       "x": 0,
       "y": 78,
       "w": 18,
       "h": 6,
       "text": "[报告代号_14]",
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
       "name": "name_14",
       "x": 18,
       "y": 78,
       "w": 52,
       "h": 6,
       "text": "[名称_14]",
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
       "name": "result_14",
       "x": 70,
       "y": 78,
       "w": 30,
       "h": 6,
       "text": "[文字结果_14]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_14",
       "x": 102,
       "y": 78,
       "w": 10,
       "h": 6,
       "text": "[标志_14]",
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
       "name": "unit_14",
       "x": 112,
       "y": 78,
       "w": 28,
       "h": 6,
       "text": "[单位_14]",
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
       "name": "ref_14",
       "x": 140,
       "y": 78,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_14]",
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
       "name": "code_15",
       "x": 0,
       "y": 84,
       "w": 18,
       "h": 6,
       "text": "[报告代号_15]",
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
       "name": "name_15",
       "x": 18,
       "y": 84,
       "w": 52,
       "h": 6,
       "text": "[名称_15]",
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
       "name": "result_15",
       "x": 70,
       "y": 84,
       "w": 30,
       "h": 6,
       "text": "[文字结果_15]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_15",
       "x": 102,
       "y": 84,
       "w": 10,
       "h": 6,
       "text": "[标志_15]",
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
       "name": "unit_15",
       "x": 112,
       "y": 84,
       "w": 28,
       "h": 6,
       "text": "[单位_15]",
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
       "name": "ref_15",
       "x": 140,
       "y": 84,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_15]",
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
       "name": "code_16",
       "x": 0,
       "y": 90,
       "w": 18,
       "h": 6,
       "text": "[报告代号_16]",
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
       "name": "name_16",
       "x": 18,
       "y": 90,
       "w": 52,
       "h": 6,
       "text": "[名称_16]",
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
       "name": "result_16",
       "x": 70,
       "y": 90,
       "w": 30,
       "h": 6,
       "text": "[文字结果_16]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_16",
       "x": 102,
       "y": 90,
       "w": 10,
       "h": 6,
       "text": "[标志_16]",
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
       "name": "unit_16",
       "x": 112,
       "y": 90,
       "w": 28,
       "h": 6,
       "text": "[单位_16]",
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
       "name": "ref_16",
       "x": 140,
       "y": 90,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_16]",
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
       "name": "code_17",
       "x": 0,
       "y": 96,
       "w": 18,
       "h": 6,
       "text": "[报告代号_17]",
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
       "name": "name_17",
       "x": 18,
       "y": 96,
       "w": 52,
       "h": 6,
       "text": "[名称_17]",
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
       "name": "result_17",
       "x": 70,
       "y": 96,
       "w": 30,
       "h": 6,
       "text": "[文字结果_17]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_17",
       "x": 102,
       "y": 96,
       "w": 10,
       "h": 6,
       "text": "[标志_17]",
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
       "name": "unit_17",
       "x": 112,
       "y": 96,
       "w": 28,
       "h": 6,
       "text": "[单位_17]",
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
       "name": "ref_17",
       "x": 140,
       "y": 96,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_17]",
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
       "name": "code_18",
       "x": 0,
       "y": 102,
       "w": 18,
       "h": 6,
       "text": "[报告代号_18]",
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
       "name": "name_18",
       "x": 18,
       "y": 102,
       "w": 52,
       "h": 6,
       "text": "[名称_18]",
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
       "name": "result_18",
       "x": 70,
       "y": 102,
       "w": 30,
       "h": 6,
       "text": "[文字结果_18]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_18",
       "x": 102,
       "y": 102,
       "w": 10,
       "h": 6,
       "text": "[标志_18]",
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
       "name": "unit_18",
       "x": 112,
       "y": 102,
       "w": 28,
       "h": 6,
       "text": "[单位_18]",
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
       "name": "ref_18",
       "x": 140,
       "y": 102,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_18]",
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
       "name": "code_19",
       "x": 0,
       "y": 108,
       "w": 18,
       "h": 6,
       "text": "[报告代号_19]",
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
       "name": "name_19",
       "x": 18,
       "y": 108,
       "w": 52,
       "h": 6,
       "text": "[名称_19]",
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
       "name": "result_19",
       "x": 70,
       "y": 108,
       "w": 30,
       "h": 6,
       "text": "[文字结果_19]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_19",
       "x": 102,
       "y": 108,
       "w": 10,
       "h": 6,
       "text": "[标志_19]",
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
       "name": "unit_19",
       "x": 112,
       "y": 108,
       "w": 28,
       "h": 6,
       "text": "[单位_19]",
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
       "name": "ref_19",
       "x": 140,
       "y": 108,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_19]",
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
       "name": "code_20",
       "x": 0,
       "y": 114,
       "w": 18,
       "h": 6,
       "text": "[报告代号_20]",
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
       "name": "name_20",
       "x": 18,
       "y": 114,
       "w": 52,
       "h": 6,
       "text": "[名称_20]",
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
       "name": "result_20",
       "x": 70,
       "y": 114,
       "w": 30,
       "h": 6,
       "text": "[文字结果_20]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_20",
       "x": 102,
       "y": 114,
       "w": 10,
       "h": 6,
       "text": "[标志_20]",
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
       "name": "unit_20",
       "x": 112,
       "y": 114,
       "w": 28,
       "h": 6,
       "text": "[单位_20]",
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
       "name": "ref_20",
       "x": 140,
       "y": 114,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_20]",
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
       "name": "code_21",
       "x": 0,
       "y": 120,
       "w": 18,
       "h": 6,
       "text": "[报告代号_21]",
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
       "name": "name_21",
       "x": 18,
       "y": 120,
       "w": 52,
       "h": 6,
       "text": "[名称_21]",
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
       "name": "result_21",
       "x": 70,
       "y": 120,
       "w": 30,
       "h": 6,
       "text": "[文字结果_21]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_21",
       "x": 102,
       "y": 120,
       "w": 10,
       "h": 6,
       "text": "[标志_21]",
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
       "name": "unit_21",
       "x": 112,
       "y": 120,
       "w": 28,
       "h": 6,
       "text": "[单位_21]",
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
       "name": "ref_21",
       "x": 140,
       "y": 120,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_21]",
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
       "name": "code_22",
       "x": 0,
       "y": 126,
       "w": 18,
       "h": 6,
       "text": "[报告代号_22]",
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
       "name": "name_22",
       "x": 18,
       "y": 126,
       "w": 52,
       "h": 6,
       "text": "[名称_22]",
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
       "name": "result_22",
       "x": 70,
       "y": 126,
       "w": 30,
       "h": 6,
       "text": "[文字结果_22]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_22",
       "x": 102,
       "y": 126,
       "w": 10,
       "h": 6,
       "text": "[标志_22]",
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
       "name": "unit_22",
       "x": 112,
       "y": 126,
       "w": 28,
       "h": 6,
       "text": "[单位_22]",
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
       "name": "ref_22",
       "x": 140,
       "y": 126,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_22]",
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
       "name": "code_23",
       "x": 0,
       "y": 132,
       "w": 18,
       "h": 6,
       "text": "[报告代号_23]",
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
       "name": "name_23",
       "x": 18,
       "y": 132,
       "w": 52,
       "h": 6,
       "text": "[名称_23]",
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
       "name": "result_23",
       "x": 70,
       "y": 132,
       "w": 30,
       "h": 6,
       "text": "[文字结果_23]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_23",
       "x": 102,
       "y": 132,
       "w": 10,
       "h": 6,
       "text": "[标志_23]",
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
       "name": "unit_23",
       "x": 112,
       "y": 132,
       "w": 28,
       "h": 6,
       "text": "[单位_23]",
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
       "name": "ref_23",
       "x": 140,
       "y": 132,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_23]",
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
       "name": "code_24",
       "x": 0,
       "y": 138,
       "w": 18,
       "h": 6,
       "text": "[报告代号_24]",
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
       "name": "name_24",
       "x": 18,
       "y": 138,
       "w": 52,
       "h": 6,
       "text": "[名称_24]",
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
       "name": "result_24",
       "x": 70,
       "y": 138,
       "w": 30,
       "h": 6,
       "text": "[文字结果_24]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_24",
       "x": 102,
       "y": 138,
       "w": 10,
       "h": 6,
       "text": "[标志_24]",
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
       "name": "unit_24",
       "x": 112,
       "y": 138,
       "w": 28,
       "h": 6,
       "text": "[单位_24]",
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
       "name": "ref_24",
       "x": 140,
       "y": 138,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_24]",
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
       "name": "code_25",
       "x": 0,
       "y": 144,
       "w": 18,
       "h": 6,
       "text": "[报告代号_25]",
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
       "name": "name_25",
       "x": 18,
       "y": 144,
       "w": 52,
       "h": 6,
       "text": "[名称_25]",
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
       "name": "result_25",
       "x": 70,
       "y": 144,
       "w": 30,
       "h": 6,
       "text": "[文字结果_25]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_25",
       "x": 102,
       "y": 144,
       "w": 10,
       "h": 6,
       "text": "[标志_25]",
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
       "name": "unit_25",
       "x": 112,
       "y": 144,
       "w": 28,
       "h": 6,
       "text": "[单位_25]",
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
       "name": "ref_25",
       "x": 140,
       "y": 144,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_25]",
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
       "name": "code_26",
       "x": 0,
       "y": 150,
       "w": 18,
       "h": 6,
       "text": "[报告代号_26]",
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
       "name": "name_26",
       "x": 18,
       "y": 150,
       "w": 52,
       "h": 6,
       "text": "[名称_26]",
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
       "name": "result_26",
       "x": 70,
       "y": 150,
       "w": 30,
       "h": 6,
       "text": "[文字结果_26]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_26",
       "x": 102,
       "y": 150,
       "w": 10,
       "h": 6,
       "text": "[标志_26]",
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
       "name": "unit_26",
       "x": 112,
       "y": 150,
       "w": 28,
       "h": 6,
       "text": "[单位_26]",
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
       "name": "ref_26",
       "x": 140,
       "y": 150,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_26]",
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
       "name": "code_27",
       "x": 0,
       "y": 156,
       "w": 18,
       "h": 6,
       "text": "[报告代号_27]",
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
       "name": "name_27",
       "x": 18,
       "y": 156,
       "w": 52,
       "h": 6,
       "text": "[名称_27]",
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
       "name": "result_27",
       "x": 70,
       "y": 156,
       "w": 30,
       "h": 6,
       "text": "[文字结果_27]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_27",
       "x": 102,
       "y": 156,
       "w": 10,
       "h": 6,
       "text": "[标志_27]",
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
       "name": "unit_27",
       "x": 112,
       "y": 156,
       "w": 28,
       "h": 6,
       "text": "[单位_27]",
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
       "name": "ref_27",
       "x": 140,
       "y": 156,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_27]",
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
       "name": "code_28",
       "x": 0,
       "y": 162,
       "w": 18,
       "h": 6,
       "text": "[报告代号_28]",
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
       "name": "name_28",
       "x": 18,
       "y": 162,
       "w": 52,
       "h": 6,
       "text": "[名称_28]",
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
       "name": "result_28",
       "x": 70,
       "y": 162,
       "w": 30,
       "h": 6,
       "text": "[文字结果_28]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_28",
       "x": 102,
       "y": 162,
       "w": 10,
       "h": 6,
       "text": "[标志_28]",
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
       "name": "unit_28",
       "x": 112,
       "y": 162,
       "w": 28,
       "h": 6,
       "text": "[单位_28]",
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
       "name": "ref_28",
       "x": 140,
       "y": 162,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_28]",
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
       "name": "code_29",
       "x": 0,
       "y": 168,
       "w": 18,
       "h": 6,
       "text": "[报告代号_29]",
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
       "name": "name_29",
       "x": 18,
       "y": 168,
       "w": 52,
       "h": 6,
       "text": "[名称_29]",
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
       "name": "result_29",
       "x": 70,
       "y": 168,
       "w": 30,
       "h": 6,
       "text": "[文字结果_29]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_29",
       "x": 102,
       "y": 168,
       "w": 10,
       "h": 6,
       "text": "[标志_29]",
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
       "name": "unit_29",
       "x": 112,
       "y": 168,
       "w": 28,
       "h": 6,
       "text": "[单位_29]",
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
       "name": "ref_29",
       "x": 140,
       "y": 168,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_29]",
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
       "name": "code_30",
       "x": 0,
       "y": 174,
       "w": 18,
       "h": 6,
       "text": "[报告代号_30]",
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
       "name": "name_30",
       "x": 18,
       "y": 174,
       "w": 52,
       "h": 6,
       "text": "[名称_30]",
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
       "name": "result_30",
       "x": 70,
       "y": 174,
       "w": 30,
       "h": 6,
       "text": "[文字结果_30]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_30",
       "x": 102,
       "y": 174,
       "w": 10,
       "h": 6,
       "text": "[标志_30]",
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
       "name": "unit_30",
       "x": 112,
       "y": 174,
       "w": 28,
       "h": 6,
       "text": "[单位_30]",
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
       "name": "ref_30",
       "x": 140,
       "y": 174,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_30]",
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
       "name": "code_31",
       "x": 0,
       "y": 180,
       "w": 18,
       "h": 6,
       "text": "[报告代号_31]",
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
       "name": "name_31",
       "x": 18,
       "y": 180,
       "w": 52,
       "h": 6,
       "text": "[名称_31]",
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
       "name": "result_31",
       "x": 70,
       "y": 180,
       "w": 30,
       "h": 6,
       "text": "[文字结果_31]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_31",
       "x": 102,
       "y": 180,
       "w": 10,
       "h": 6,
       "text": "[标志_31]",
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
       "name": "unit_31",
       "x": 112,
       "y": 180,
       "w": 28,
       "h": 6,
       "text": "[单位_31]",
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
       "name": "ref_31",
       "x": 140,
       "y": 180,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_31]",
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
       "name": "code_32",
       "x": 0,
       "y": 186,
       "w": 18,
       "h": 6,
       "text": "[报告代号_32]",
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
       "name": "name_32",
       "x": 18,
       "y": 186,
       "w": 52,
       "h": 6,
       "text": "[名称_32]",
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
       "name": "result_32",
       "x": 70,
       "y": 186,
       "w": 30,
       "h": 6,
       "text": "[文字结果_32]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_32",
       "x": 102,
       "y": 186,
       "w": 10,
       "h": 6,
       "text": "[标志_32]",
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
       "name": "unit_32",
       "x": 112,
       "y": 186,
       "w": 28,
       "h": 6,
       "text": "[单位_32]",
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
       "name": "ref_32",
       "x": 140,
       "y": 186,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_32]",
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
       "name": "code_33",
       "x": 0,
       "y": 192,
       "w": 18,
       "h": 6,
       "text": "[报告代号_33]",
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
       "name": "name_33",
       "x": 18,
       "y": 192,
       "w": 52,
       "h": 6,
       "text": "[名称_33]",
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
       "name": "result_33",
       "x": 70,
       "y": 192,
       "w": 30,
       "h": 6,
       "text": "[文字结果_33]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_33",
       "x": 102,
       "y": 192,
       "w": 10,
       "h": 6,
       "text": "[标志_33]",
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
       "name": "unit_33",
       "x": 112,
       "y": 192,
       "w": 28,
       "h": 6,
       "text": "[单位_33]",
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
       "name": "ref_33",
       "x": 140,
       "y": 192,
       "w": 50,
       "h": 6,
       "text": "[参考范围1_33]",
       "font": {
        "family": "宋体",
        "size": 8,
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
     "height": 24,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "text": "自助打印  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 4;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "微生物培养及药敏报告",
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
     "height": 22,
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
       "text": "微生物培养及药敏报告",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
       "dataset": "db_qr",
       "field": "二维码",
       "keep_aspect": true
      }
     ]
    },
    {
     "kind": "page_header",
     "name": "patient",
     "height": 16,
     "objects": [
      {
       "kind": "text",
       "name": "p_0_0",
       "x": 0.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "姓名:[db_pat.\"姓名\"]",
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
       "text": "性别:[db_pat.\"性别\"]",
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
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
       "text": "科室:[db_pat.\"科室\"]",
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
       "text": "床号:[db_pat.\"床号\"]",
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
       "text": "住院号:[db_pat.\"住院号\"]",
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
       "text": "样本号:[db_pat.\"样本号\"]",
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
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
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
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
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "germs",
     "dataset": "db_detail",
     "height": 6,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "m_name",
       "x": 0,
       "y": 0,
       "w": 70,
       "h": 6,
       "text": "[db_detail.\"名称\"]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      },
      {
       "kind": "text",
       "name": "m_result",
       "x": 70,
       "y": 0,
       "w": 40,
       "h": 6,
       "text": "[db_detail.\"文字结果\"]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      },
      {
       "kind": "text",
       "name": "m_desc",
       "x": 110,
       "y": 0,
       "w": 80,
       "h": 6,
       "text": "[db_detail.\"文字描述\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      }
     ]
    },
    {
     "kind": "group_header",
     "name": "germ",
     "group": "db_med.\"细菌代号\"",
     "height": 12,
     "objects": [
      {
       "kind": "text",
       "name": "g_germ",
       "x": 0,
       "y": 1,
       "w": 190,
       "h": 5,
       "text": "细菌:[db_med.\"名称\"]  [db_med.\"英文名称\"]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "g_h1",
       "x": 0,
       "y": 6,
       "w": 60,
       "h": 5,
       "text": "抗菌药物",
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
       "name": "g_h2",
       "x": 60,
       "y": 6,
       "w": 30,
       "h": 5,
       "text": "结果",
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
       "name": "g_h3",
       "x": 90,
       "y": 6,
       "w": 30,
       "h": 5,
       "text": "MIC(μg/ml)",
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
       "name": "g_h4",
       "x": 120,
       "y": 6,
       "w": 30,
       "h": 5,
       "text": "KB(mm)",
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
       "name": "g_h5",
       "x": 150,
       "y": 6,
       "w": 40,
       "h": 5,
       "text": "敏感折点",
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
       "name": "g_line",
       "x": 0,
       "y": 11.5,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "drugs",
     "dataset": "db_med",
     "height": 5,
     "objects": [
      {
       "kind": "text",
       "name": "d_name",
       "x": 0,
       "y": 0,
       "w": 60,
       "h": 5,
       "text": "[db_med.\"药敏名称\"]",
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
       "name": "d_result",
       "x": 60,
       "y": 0,
       "w": 30,
       "h": 5,
       "text": "[db_med.\"药敏结果\"]",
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
       "name": "d_mic",
       "x": 90,
       "y": 0,
       "w": 30,
       "h": 5,
       "text": "[db_med.\"MIC\"]",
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
       "name": "d_kb",
       "x": 120,
       "y": 0,
       "w": 30,
       "h": 5,
       "text": "[db_med.\"RAD\"]",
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
       "name": "d_break",
       "x": 150,
       "y": 0,
       "w": 40,
       "h": 5,
       "text": "[db_med.\"KB法敏感范围\"]",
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
     "height": 50,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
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
       "kind": "picture",
       "name": "m_stain",
       "source": "field",
       "x": 0,
       "y": 26,
       "w": 60,
       "h": 40,
       "dataset": "db_piclist",
       "field": "图片1",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "m_stain_name",
       "x": 62,
       "y": 26,
       "w": 100,
       "h": 5,
       "text": "[db_piclist.\"图片1名称\"]",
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
       "name": "m_stain_desc",
       "x": 62,
       "y": 32,
       "w": 128,
       "h": 20,
       "text": "[db_piclist.\"图片1描述\"]",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "text": "药敏结果仅供临床参考  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 5;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "微生物培养报告",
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
     "height": 22,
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
       "text": "微生物培养报告",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
       "dataset": "db_qr",
       "field": "二维码",
       "keep_aspect": true
      }
     ]
    },
    {
     "kind": "page_header",
     "name": "patient",
     "height": 16,
     "objects": [
      {
       "kind": "text",
       "name": "p_0_0",
       "x": 0.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "姓名:[db_pat.\"姓名\"]",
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
       "text": "性别:[db_pat.\"性别\"]",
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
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
       "text": "科室:[db_pat.\"科室\"]",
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
       "text": "床号:[db_pat.\"床号\"]",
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
       "text": "住院号:[db_pat.\"住院号\"]",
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
       "text": "样本号:[db_pat.\"样本号\"]",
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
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
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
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
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "germs",
     "dataset": "db_detail",
     "height": 6,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "m_name",
       "x": 0,
       "y": 0,
       "w": 70,
       "h": 6,
       "text": "[db_detail.\"名称\"]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      },
      {
       "kind": "text",
       "name": "m_result",
       "x": 70,
       "y": 0,
       "w": 40,
       "h": 6,
       "text": "[db_detail.\"文字结果\"]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      },
      {
       "kind": "text",
       "name": "m_desc",
       "x": 110,
       "y": 0,
       "w": 80,
       "h": 6,
       "text": "[db_detail.\"文字描述\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 24,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "text": "药敏结果仅供临床参考  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 6;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "免疫分组报告",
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
     "height": 22,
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
       "text": "免疫检验报告单",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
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
       "text": "姓名:[db_pat.\"姓名\"]",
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
       "text": "性别:[db_pat.\"性别\"]",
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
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
       "text": "科室:[db_pat.\"科室\"]",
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
       "text": "床号:[db_pat.\"床号\"]",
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
       "text": "住院号:[db_pat.\"住院号\"]",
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
       "text": "样本号:[db_pat.\"样本号\"]",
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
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
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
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
       "w": 62,
       "h": 5,
       "text": "检验项目",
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
       "x": 72,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "结果",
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
       "x": 100,
       "y": 16.5,
       "w": 12,
       "h": 5,
       "text": "提示",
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
       "x": 112,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "单位",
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
       "x": 140,
       "y": 16.5,
       "w": 50,
       "h": 5,
       "text": "参考范围",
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
     "name": "results",
     "dataset": "db_detail",
     "height": 5.5,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "r_no",
       "x": 0,
       "y": 0,
       "w": 10,
       "h": 5.5,
       "text": "[LINE#]",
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
       "name": "r_name",
       "x": 10,
       "y": 0,
       "w": 62,
       "h": 5.5,
       "text": "[db_detail.\"名称\"]",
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
       "name": "r_result",
       "x": 72,
       "y": 0,
       "w": 28,
       "h": 5.5,
       "text": "[db_detail.\"文字结果\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_flag",
       "x": 100,
       "y": 0,
       "w": 12,
       "h": 5.5,
       "text": "[db_detail.\"标志\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_unit",
       "x": 112,
       "y": 0,
       "w": 28,
       "h": 5.5,
       "text": "[db_detail.\"结果单位\"]",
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
       "name": "r_range",
       "x": 140,
       "y": 0,
       "w": 50,
       "h": 5.5,
       "text": "[db_detail.\"参考范围\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 50,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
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
       "name": "grp",
       "x": 0,
       "y": 26,
       "w": 190,
       "h": 5,
       "text": "第[当前组号]组 共[总组数]组",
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
       "text": "本报告仅对所检测标本负责  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 7;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "乙肝两对半报告",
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
     "height": 22,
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
       "text": "乙肝两对半检验报告单",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
       "dataset": "db_qr",
       "field": "二维码",
       "keep_aspect": true
      }
     ]
    },
    {
     "kind": "report_title",
     "name": "group",
     "height": 6,
     "objects": [
      {
       "kind": "text",
       "name": "grp",
       "x": 0,
       "y": 0,
       "w": 190,
       "h": 6,
       "text": "第[当前组号]组 共[总组数]组",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "right",
       "valign": "center",
       "stretch": false
      }
     ]
    },
    {
     "kind": "page_header",
     "name": "patient",
     "height": 16,
     "objects": [
      {
       "kind": "text",
       "name": "p_0_0",
       "x": 0.0,
       "y": 0,
       "w": 47.5,
       "h": 5,
       "text": "姓名:[db_pat.\"姓名\"]",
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
       "text": "性别:[db_pat.\"性别\"]",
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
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
       "text": "科室:[db_pat.\"科室\"]",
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
       "text": "床号:[db_pat.\"床号\"]",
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
       "text": "住院号:[db_pat.\"住院号\"]",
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
       "text": "样本号:[db_pat.\"样本号\"]",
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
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
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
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
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "serology",
     "height": 42,
     "objects": [
      {
       "kind": "text",
       "name": "code_HBSAG",
       "x": 0,
       "y": 0,
       "w": 22,
       "h": 8,
       "text": "[HBSAG]",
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
       "name": "name_HBSAG",
       "x": 22,
       "y": 0,
       "w": 50,
       "h": 8,
       "text": "[名称_HBSAG]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "result_HBSAG",
       "x": 72,
       "y": 0,
       "w": 40,
       "h": 8,
       "text": "[文字结果_HBSAG]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_HBSAG",
       "x": 112,
       "y": 0,
       "w": 22,
       "h": 8,
       "text": "[标志_HBSAG]",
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
       "name": "ref_HBSAG",
       "x": 134,
       "y": 0,
       "w": 56,
       "h": 8,
       "text": "[参考范围_HBSAG]",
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
       "name": "line_HBSAG",
       "x": 0,
       "y": 8,
       "w": 190,
       "h": 0,
       "line_width": 0.3
      },
      {
       "kind": "text",
       "name": "code_HBSAB",
       "x": 0,
       "y": 8,
       "w": 22,
       "h": 8,
       "text": "[HBSAB]",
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
       "name": "name_HBSAB",
       "x": 22,
       "y": 8,
       "w": 50,
       "h": 8,
       "text": "[名称_HBSAB]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "result_HBSAB",
       "x": 72,
       "y": 8,
       "w": 40,
       "h": 8,
       "text": "[文字结果_HBSAB]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_HBSAB",
       "x": 112,
       "y": 8,
       "w": 22,
       "h": 8,
       "text": "[标志_HBSAB]",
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
       "name": "ref_HBSAB",
       "x": 134,
       "y": 8,
       "w": 56,
       "h": 8,
       "text": "[参考范围_HBSAB]",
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
       "name": "line_HBSAB",
       "x": 0,
       "y": 16,
       "w": 190,
       "h": 0,
       "line_width": 0.3
      },
      {
       "kind": "text",
       "name": "code_HBEAG",
       "x": 0,
       "y": 16,
       "w": 22,
       "h": 8,
       "text": "[HBEAG]",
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
       "name": "name_HBEAG",
       "x": 22,
       "y": 16,
       "w": 50,
       "h": 8,
       "text": "[名称_HBEAG]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "result_HBEAG",
       "x": 72,
       "y": 16,
       "w": 40,
       "h": 8,
       "text": "[文字结果_HBEAG]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_HBEAG",
       "x": 112,
       "y": 16,
       "w": 22,
       "h": 8,
       "text": "[标志_HBEAG]",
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
       "name": "ref_HBEAG",
       "x": 134,
       "y": 16,
       "w": 56,
       "h": 8,
       "text": "[参考范围_HBEAG]",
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
       "name": "line_HBEAG",
       "x": 0,
       "y": 24,
       "w": 190,
       "h": 0,
       "line_width": 0.3
      },
      {
       "kind": "text",
       "name": "code_HBEAB",
       "x": 0,
       "y": 24,
       "w": 22,
       "h": 8,
       "text": "[HBEAB]",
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
       "name": "name_HBEAB",
       "x": 22,
       "y": 24,
       "w": 50,
       "h": 8,
       "text": "[名称_HBEAB]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "result_HBEAB",
       "x": 72,
       "y": 24,
       "w": 40,
       "h": 8,
       "text": "[文字结果_HBEAB]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_HBEAB",
       "x": 112,
       "y": 24,
       "w": 22,
       "h": 8,
       "text": "[标志_HBEAB]",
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
       "name": "ref_HBEAB",
       "x": 134,
       "y": 24,
       "w": 56,
       "h": 8,
       "text": "[参考范围_HBEAB]",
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
       "name": "line_HBEAB",
       "x": 0,
       "y": 32,
       "w": 190,
       "h": 0,
       "line_width": 0.3
      },
      {
       "kind": "text",
       "name": "code_HBCAB",
       "x": 0,
       "y": 32,
       "w": 22,
       "h": 8,
       "text": "[HBCAB]",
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
       "name": "name_HBCAB",
       "x": 22,
       "y": 32,
       "w": 50,
       "h": 8,
       "text": "[名称_HBCAB]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "result_HBCAB",
       "x": 72,
       "y": 32,
       "w": 40,
       "h": 8,
       "text": "[文字结果_HBCAB]",
       "font": {
        "family": "宋体",
        "size": 10,
        "bold": true,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "flag_HBCAB",
       "x": 112,
       "y": 32,
       "w": 22,
       "h": 8,
       "text": "[标志_HBCAB]",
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
       "name": "ref_HBCAB",
       "x": 134,
       "y": 32,
       "w": 56,
       "h": 8,
       "text": "[参考范围_HBCAB]",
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
       "name": "line_HBCAB",
       "x": 0,
       "y": 40,
       "w": 190,
       "h": 0,
       "line_width": 0.3
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 24,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "text": "本报告仅对所检测标本负责  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 8;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "外部系统报告",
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
     "height": 22,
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
       "text": "检验报告单(外部系统)",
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
       "kind": "picture",
       "name": "t_qr",
       "source": "field",
       "x": 170,
       "y": 0,
       "w": 20,
       "h": 20,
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
       "text": "姓名:[db_pat.\"姓名\"]",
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
       "text": "性别:[db_pat.\"性别\"]",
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
       "text": "年龄:[db_pat.\"年龄\"][db_pat.\"年龄单位\"]",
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
       "text": "病人类型:[db_pat.\"病人类型\"]",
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
       "text": "科室:[db_pat.\"科室\"]",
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
       "text": "床号:[db_pat.\"床号\"]",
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
       "text": "住院号:[db_pat.\"住院号\"]",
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
       "text": "样本号:[db_pat.\"样本号\"]",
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
       "text": "标本类型:[db_pat.\"标本类型\"]",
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
       "text": "申请医生:[db_pat.\"申请医生\"]",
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
       "text": "临床诊断:[db_pat.\"临床诊断\"]",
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
       "name": "p_2_3",
       "x": 142.5,
       "y": 10,
       "w": 47.5,
       "h": 5,
       "text": "条码号:[db_pat.\"条码号\"]",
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
       "w": 62,
       "h": 5,
       "text": "检验项目",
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
       "x": 72,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "结果",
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
       "x": 100,
       "y": 16.5,
       "w": 12,
       "h": 5,
       "text": "提示",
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
       "x": 112,
       "y": 16.5,
       "w": 28,
       "h": 5,
       "text": "单位",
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
       "x": 140,
       "y": 16.5,
       "w": 50,
       "h": 5,
       "text": "参考范围",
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
     "name": "results",
     "dataset": "db_detail",
     "height": 5.5,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "r_no",
       "x": 0,
       "y": 0,
       "w": 10,
       "h": 5.5,
       "text": "[LINE#]",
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
       "name": "r_name",
       "x": 10,
       "y": 0,
       "w": 62,
       "h": 5.5,
       "text": "[db_detail.\"名称\"]",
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
       "name": "r_result",
       "x": 72,
       "y": 0,
       "w": 28,
       "h": 5.5,
       "text": "[db_detail.\"文字结果\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_flag",
       "x": 100,
       "y": 0,
       "w": 12,
       "h": 5.5,
       "text": "[db_detail.\"标志\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false,
       "conditions": [
        {
         "expr": "db_detail.\"结果颜色\" = 255",
         "color": 255
        },
        {
         "expr": "db_detail.\"结果颜色\" = 16711680",
         "color": 16711680
        }
       ]
      },
      {
       "kind": "text",
       "name": "r_unit",
       "x": 112,
       "y": 0,
       "w": 28,
       "h": 5.5,
       "text": "[db_detail.\"结果单位\"]",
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
       "name": "r_range",
       "x": 140,
       "y": 0,
       "w": 50,
       "h": 5.5,
       "text": "[db_detail.\"参考范围\"]",
       "font": {
        "family": "宋体",
        "size": 9,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": true
      }
     ]
    },
    {
     "kind": "report_summary",
     "name": "signatures",
     "height": 24,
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
       "name": "s_remark",
       "x": 0,
       "y": 1.5,
       "w": 190,
       "h": 5,
       "text": "备注:[db_pat.\"备注\"]",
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
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "检验者:",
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
       "x": 14.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_testman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label1",
       "x": 47.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "审核者:",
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
       "x": 61.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_checkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label2",
       "x": 95.0,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "复审者:",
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
       "x": 109.0,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_rechkman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_label3",
       "x": 142.5,
       "y": 8,
       "w": 14,
       "h": 8,
       "text": "发布者:",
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
       "x": 156.5,
       "y": 7,
       "w": 26,
       "h": 10,
       "dataset": "sign_releaseman",
       "field": "签名",
       "keep_aspect": true
      },
      {
       "kind": "text",
       "name": "s_times",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "采样时间:[db_pat.\"采样时间\"]  接收时间:[db_pat.\"接收时间\"]  报告时间:[db_pat.\"报告时间\"]",
       "font": {
        "family": "宋体",
        "size": 8,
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
       "text": "外部系统调用打印  打印次数:[db_pat.\"打印次数\"]",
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
 WHERE RptStyleID = 9;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "多页合并报告",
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
     "kind": "master_data",
     "name": "pages",
     "dataset": "DB_REPORTLIST",
     "height": 277,
     "page_break_after": true,
     "objects": [
      {
       "kind": "picture",
       "name": "pg",
       "source": "field",
       "x": 0,
       "y": 0,
       "w": 190,
       "h": 277,
       "dataset": "DB_REPORTLIST",
       "field": "report",
       "keep_aspect": true
      }
     ]
    }
   ]
  }
 ]
}' AS BLOB)
 WHERE RptStyleID = 10;
