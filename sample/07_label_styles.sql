-- Laboratory database: the templates of the label, specimen-list and
-- custom-report styles. Written by make_label_styles_sql.py; edit them there.

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "标本条码标签",
 "pages": [
  {
   "paper": 256,
   "width": 50,
   "height": 30,
   "orientation": "portrait",
   "margins": {
    "left": 1.5,
    "top": 1.5,
    "right": 1.5,
    "bottom": 1.5
   },
   "bands": [
    {
     "kind": "master_data",
     "name": "labels",
     "dataset": "db_reqinfo",
     "height": 27,
     "page_break_after": true,
     "objects": [
      {
       "kind": "text",
       "name": "l_patient",
       "x": 0,
       "y": 0,
       "w": 32,
       "h": 4.5,
       "text": "[db_reqinfo.\"姓名\"] [db_reqinfo.\"性别\"] [db_reqinfo.\"年龄\"]岁",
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
       "name": "l_urgent",
       "x": 32,
       "y": 0,
       "w": 4,
       "h": 4.5,
       "text": "[IIF(db_reqinfo.\"急诊标志\" = ''1'', ''急'', '''')]",
       "font": {
        "family": "宋体",
        "size": 8,
        "bold": true,
        "color": 255
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "l_bars",
       "x": 0,
       "y": 5,
       "w": 36,
       "h": 9,
       "text": "[IIF(LINE# = 1, 字体条码1, IIF(LINE# = 2, 字体条码2, IIF(LINE# = 3, 字体条码3, IIF(LINE# = 4, 字体条码4, IIF(LINE# = 5, 字体条码5, IIF(LINE# = 6, 字体条码6, IIF(LINE# = 7, 字体条码7, IIF(LINE# = 8, 字体条码8, IIF(LINE# = 9, 字体条码9, IIF(LINE# = 10, 字体条码10, IIF(LINE# = 11, 字体条码11, IIF(LINE# = 12, 字体条码12, IIF(LINE# = 13, 字体条码13, IIF(LINE# = 14, 字体条码14, IIF(LINE# = 15, 字体条码15, IIF(LINE# = 16, 字体条码16, IIF(LINE# = 17, 字体条码17, IIF(LINE# = 18, 字体条码18, IIF(LINE# = 19, 字体条码19, IIF(LINE# = 20, 字体条码20, ''''))))))))))))))))))))]",
       "font": {
        "family": "Code 128",
        "size": 24,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "l_number",
       "x": 0,
       "y": 14,
       "w": 36,
       "h": 3.5,
       "text": "[db_reqinfo.\"条码号\"]",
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
       "kind": "barcode",
       "name": "l_qr",
       "type": "qr",
       "x": 36.5,
       "y": 0,
       "w": 10.5,
       "h": 10.5,
       "data": "[db_reqinfo.\"二维码\"]"
      },
      {
       "kind": "text",
       "name": "l_tube",
       "x": 0,
       "y": 18,
       "w": 47,
       "h": 3.5,
       "text": "[db_reqinfo.\"标本类型\"] [db_reqinfo.\"试管类型\"] [db_reqinfo.\"检验组\"]",
       "font": {
        "family": "宋体",
        "size": 6.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "center",
       "stretch": false
      },
      {
       "kind": "text",
       "name": "l_items",
       "x": 0,
       "y": 21.5,
       "w": 47,
       "h": 5.5,
       "text": "[db_reqinfo.\"检验项目\"]",
       "font": {
        "family": "宋体",
        "size": 6.5,
        "bold": false,
        "color": 0
       },
       "halign": "left",
       "valign": "top",
       "stretch": false
      }
     ]
    }
   ]
  }
 ]
}' AS BLOB)
 WHERE RptStyleID = 30;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "标本清单",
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
     "height": 24,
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
       "text": "标本交接清单",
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
       "name": "t_sender",
       "x": 0,
       "y": 18,
       "w": 190,
       "h": 5,
       "text": "送检科室:[送检科室]  交接人:[交接人]",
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
     "kind": "page_header",
     "name": "heads",
     "height": 7.5,
     "objects": [
      {
       "kind": "text",
       "name": "h_0",
       "x": 0,
       "y": 1,
       "w": 9,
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
       "x": 9,
       "y": 1,
       "w": 24,
       "h": 5,
       "text": "申请单号",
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
       "x": 33,
       "y": 1,
       "w": 24,
       "h": 5,
       "text": "条码号",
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
       "x": 57,
       "y": 1,
       "w": 16,
       "h": 5,
       "text": "姓名",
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
       "x": 73,
       "y": 1,
       "w": 8,
       "h": 5,
       "text": "性别",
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
       "x": 81,
       "y": 1,
       "w": 8,
       "h": 5,
       "text": "年龄",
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
       "x": 89,
       "y": 1,
       "w": 24,
       "h": 5,
       "text": "科室",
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
       "x": 113,
       "y": 1,
       "w": 14,
       "h": 5,
       "text": "标本类型",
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
       "name": "h_8",
       "x": 127,
       "y": 1,
       "w": 25,
       "h": 5,
       "text": "试管",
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
       "name": "h_9",
       "x": 152,
       "y": 1,
       "w": 38,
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
       "kind": "line",
       "name": "h_line",
       "x": 0,
       "y": 7,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "specimens",
     "dataset": "db_appdata",
     "height": 5,
     "stretch": true,
     "objects": [
      {
       "kind": "text",
       "name": "d_0",
       "x": 0,
       "y": 0,
       "w": 9,
       "h": 5,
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
       "name": "d_1",
       "x": 9,
       "y": 0,
       "w": 24,
       "h": 5,
       "text": "[db_appdata.\"申请单号\"]",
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
       "name": "d_2",
       "x": 33,
       "y": 0,
       "w": 24,
       "h": 5,
       "text": "[db_appdata.\"条码号\"]",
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
       "name": "d_3",
       "x": 57,
       "y": 0,
       "w": 16,
       "h": 5,
       "text": "[db_appdata.\"姓名\"]",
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
       "name": "d_4",
       "x": 73,
       "y": 0,
       "w": 8,
       "h": 5,
       "text": "[db_appdata.\"性别\"]",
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
       "name": "d_5",
       "x": 81,
       "y": 0,
       "w": 8,
       "h": 5,
       "text": "[db_appdata.\"年龄\"]",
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
       "name": "d_6",
       "x": 89,
       "y": 0,
       "w": 24,
       "h": 5,
       "text": "[db_appdata.\"科室\"]",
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
       "name": "d_7",
       "x": 113,
       "y": 0,
       "w": 14,
       "h": 5,
       "text": "[db_appdata.\"标本类型\"]",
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
       "name": "d_8",
       "x": 127,
       "y": 0,
       "w": 25,
       "h": 5,
       "text": "[db_appdata.\"试管类型\"]",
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
       "name": "d_9",
       "x": 152,
       "y": 0,
       "w": 38,
       "h": 5,
       "text": "[db_appdata.\"检验项目\"]",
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
     "name": "sign",
     "height": 14,
     "objects": [
      {
       "kind": "line",
       "name": "s_line",
       "x": 0,
       "y": 1,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      },
      {
       "kind": "text",
       "name": "s_sign",
       "x": 0,
       "y": 4,
       "w": 190,
       "h": 6,
       "text": "送检人:__________  接收人:__________  接收时间:__________",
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
       "name": "f_printed",
       "x": 0,
       "y": 1,
       "w": 120,
       "h": 5,
       "text": "打印时间:[FormatDateTime(''yyyy-mm-dd hh:nn'', NOW)]",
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
 WHERE RptStyleID = 31;

UPDATE Lab_RptStyle SET RptStyleContent = CAST('{
 "format": "tarvex-template",
 "version": 1,
 "document_name": "自定义报表",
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
     "height": 18,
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
       "text": "[报表标题]",
       "font": {
        "family": "黑体",
        "size": 12,
        "bold": true,
        "color": 0
       },
       "halign": "center",
       "valign": "center",
       "stretch": false
      }
     ]
    },
    {
     "kind": "group_header",
     "name": "units",
     "group": "''units''",
     "height": 10.5,
     "objects": [
      {
       "kind": "text",
       "name": "units_h0",
       "x": 0,
       "y": 4,
       "w": 70,
       "h": 5,
       "text": "报告单元",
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
       "name": "units_h1",
       "x": 70,
       "y": 4,
       "w": 40,
       "h": 5,
       "text": "报告数",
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
       "name": "units_h2",
       "x": 110,
       "y": 4,
       "w": 40,
       "h": 5,
       "text": "打印次数",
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
       "name": "units_line",
       "x": 0,
       "y": 10,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "units_rows",
     "dataset": "RDB_CUSTOMDT1",
     "height": 5,
     "objects": [
      {
       "kind": "text",
       "name": "units_rows_d0",
       "x": 0,
       "y": 0,
       "w": 70,
       "h": 5,
       "text": "[RDB_CUSTOMDT1.\"报告单元\"]",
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
       "name": "units_rows_d1",
       "x": 70,
       "y": 0,
       "w": 40,
       "h": 5,
       "text": "[RDB_CUSTOMDT1.\"报告数\"]",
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
       "name": "units_rows_d2",
       "x": 110,
       "y": 0,
       "w": 40,
       "h": 5,
       "text": "[RDB_CUSTOMDT1.\"打印次数\"]",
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
     "kind": "group_header",
     "name": "reports",
     "group": "''reports''",
     "height": 10.5,
     "objects": [
      {
       "kind": "text",
       "name": "reports_h0",
       "x": 0,
       "y": 4,
       "w": 40,
       "h": 5,
       "text": "报告单号",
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
       "name": "reports_h1",
       "x": 40,
       "y": 4,
       "w": 30,
       "h": 5,
       "text": "姓名",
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
       "name": "reports_h2",
       "x": 70,
       "y": 4,
       "w": 50,
       "h": 5,
       "text": "报告单元",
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
       "name": "reports_h3",
       "x": 120,
       "y": 4,
       "w": 30,
       "h": 5,
       "text": "样本号",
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
       "name": "reports_h4",
       "x": 150,
       "y": 4,
       "w": 40,
       "h": 5,
       "text": "打印次数",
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
       "name": "reports_line",
       "x": 0,
       "y": 10,
       "w": 190,
       "h": 0,
       "line_width": 0.5
      }
     ]
    },
    {
     "kind": "master_data",
     "name": "reports_rows",
     "dataset": "RDB_CUSTOMDT2",
     "height": 5,
     "objects": [
      {
       "kind": "text",
       "name": "reports_rows_d0",
       "x": 0,
       "y": 0,
       "w": 40,
       "h": 5,
       "text": "[RDB_CUSTOMDT2.\"报告单号\"]",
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
       "name": "reports_rows_d1",
       "x": 40,
       "y": 0,
       "w": 30,
       "h": 5,
       "text": "[RDB_CUSTOMDT2.\"姓名\"]",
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
       "name": "reports_rows_d2",
       "x": 70,
       "y": 0,
       "w": 50,
       "h": 5,
       "text": "[RDB_CUSTOMDT2.\"报告单元\"]",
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
       "name": "reports_rows_d3",
       "x": 120,
       "y": 0,
       "w": 30,
       "h": 5,
       "text": "[RDB_CUSTOMDT2.\"样本号\"]",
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
       "name": "reports_rows_d4",
       "x": 150,
       "y": 0,
       "w": 40,
       "h": 5,
       "text": "[RDB_CUSTOMDT2.\"打印次数\"]",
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
       "name": "f_printed",
       "x": 0,
       "y": 1,
       "w": 120,
       "h": 5,
       "text": "打印时间:[FormatDateTime(''yyyy-mm-dd hh:nn'', NOW)]",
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
 WHERE RptStyleID = 32;
