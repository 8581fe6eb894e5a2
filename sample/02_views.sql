-- Laboratory database: views.
--
-- Columns are passed through as plain column references wherever possible so
-- that their declared types (DECIMAL, INTEGER, ...) reach the data layer.

-- Report header: one row per report.
CREATE VIEW vw_report AS
SELECT p.reportid      AS 报告单号,
       p.RptUnitID     AS 报告单元ID,
       u.RptUnitName   AS 报告单元名称,
       u.BusiType      AS 业务类型,
       u.DeptName      AS 检验科室,
       p.SampleNo      AS 样本号,
       p.SampleDate    AS 标本日期,
       p.BarCode       AS 条码号,
       p.PatientID     AS 病人ID,
       p.PatName       AS 姓名,
       p.Sex           AS 性别,
       p.Age           AS 年龄,
       p.AgeUnit       AS 年龄单位,
       p.PatType       AS 病人类型,
       p.OutPatNo      AS 门诊号,
       p.InPatNo       AS 住院号,
       p.Dept          AS 科室,
       p.Ward          AS 病区,
       p.BedNo         AS 床号,
       p.Diagnosis     AS 临床诊断,
       p.SampleType    AS 标本类型,
       p.SampleState   AS 标本状态,
       p.TestPurpose   AS 检验目的,
       p.ReqDoctor     AS 申请医生,
       p.ReqTime       AS 申请时间,
       p.CollectTime   AS 采样时间,
       p.ReceiveTime   AS 接收时间,
       p.TestTime      AS 检验时间,
       p.CheckTime     AS 审核时间,
       p.ReportTime    AS 报告时间,
       p.TestUser      AS 检验者工号,
       ut.username     AS 检验者,
       p.CheckUser     AS 审核者工号,
       uc.username     AS 审核者,
       p.RecheckUser   AS 复审者工号,
       ur.username     AS 复审者,
       p.ReleaseUser   AS 发布者工号,
       ul.username     AS 发布者,
       p.Emergency     AS 急诊标志,
       p.Remark        AS 备注,
       p.QRText        AS 二维码,
       p.Print_Count   AS 打印次数,
       p.exprint_count AS 外部打印次数,
       p.LastPrint_DT  AS 最后打印时间,
       u.Remark1       AS 报告单元备注1,
       u.Remark2       AS 报告单元备注2,
       u.Remark3       AS 报告单元备注3,
       u.Remark4       AS 报告单元备注4,
       u.Remark5       AS 报告单元备注5,
       p.Reserve1      AS 预留1,
       p.Reserve2      AS 预留2,
       p.Reserve3      AS 预留3,
       p.Reserve4      AS 预留4,
       p.Reserve5      AS 预留5
  FROM lab_report p
  JOIN lab_rptunit u ON u.RptUnitID = p.RptUnitID
  LEFT JOIN SECUSER ut ON ut.userno = p.TestUser
  LEFT JOIN SECUSER uc ON uc.userno = p.CheckUser
  LEFT JOIN SECUSER ur ON ur.userno = p.RecheckUser
  LEFT JOIN SECUSER ul ON ul.userno = p.ReleaseUser;

-- Result rows of every report unit.
CREATE VIEW vw_result AS
SELECT r.resultid     AS 结果ID,
       r.reportid     AS 报告单号,
       r.rptunitid    AS 报告单元ID,
       i.rpt_itemno   AS 项目编号,
       r.rpt_itemid   AS 项目ID,
       r.numresult    AS 数值结果,
       r.textresult   AS 文字结果,
       r.resultdesc   AS 文字描述,
       r.result1      AS 结果1,
       r.result2      AS 结果2,
       r.result3      AS 结果3,
       r.result4      AS 结果4,
       r.result5      AS 结果5,
       r.resultflag   AS 标志,
       r.critflag     AS 危急值标志,
       r.resultunit   AS 结果单位,
       r.refrange     AS 参考范围,
       r.recheckflag  AS 复查标志,
       r.prerecheck   AS 复查前结果,
       i.itemcode     AS 项目代号,
       i.itemname     AS 名称,
       i.enabbr       AS 英文缩写,
       i.enname       AS 英文名称,
       i.rpt_itemcode AS 报告代号,
       i.unit         AS 单位,
       i.intfcode1    AS 接口代号1,
       i.intfcode2    AS 接口代号2,
       i.clinical     AS 临床意义,
       i.category     AS 项目类别,
       i.method       AS 测试方法,
       r.germflag     AS 细菌标志,
       ui.ItemSeq     AS 序号,
       ui.GroupSeq    AS 分组序号,
       ui.RptStyleID  AS 报告单ID,
       r.resultseq    AS 顺序,
       r.instrument   AS 仪器
  FROM lab_result r
  JOIN lab_rptitem i ON i.rpt_itemid = r.rpt_itemid
  LEFT JOIN Lab_RptUnit_Item ui ON ui.RptUnitID = r.rptunitid AND ui.rpt_itemid = r.rpt_itemid;

-- The same columns over the archive, for SP_LIS_GETRESULTINFO.
CREATE VIEW vw_result_his AS
SELECT r.resultid AS 结果ID, r.reportid AS 报告单号, r.rptunitid AS 报告单元ID,
       i.rpt_itemno AS 项目编号, r.rpt_itemid AS 项目ID, r.numresult AS 数值结果,
       r.textresult AS 文字结果, r.resultdesc AS 文字描述, r.result1 AS 结果1,
       r.result2 AS 结果2, r.result3 AS 结果3, r.result4 AS 结果4, r.result5 AS 结果5,
       r.resultflag AS 标志, r.critflag AS 危急值标志, r.resultunit AS 结果单位,
       r.refrange AS 参考范围, r.recheckflag AS 复查标志, r.prerecheck AS 复查前结果,
       i.itemcode AS 项目代号, i.itemname AS 名称, i.enabbr AS 英文缩写,
       i.enname AS 英文名称, i.rpt_itemcode AS 报告代号, i.unit AS 单位,
       i.intfcode1 AS 接口代号1, i.intfcode2 AS 接口代号2, i.clinical AS 临床意义,
       i.category AS 项目类别, i.method AS 测试方法, r.germflag AS 细菌标志,
       ui.ItemSeq AS 序号, ui.GroupSeq AS 分组序号, ui.RptStyleID AS 报告单ID,
       r.resultseq AS 顺序, r.instrument AS 仪器
  FROM lab_result_his r
  JOIN lab_rptitem i ON i.rpt_itemid = r.rpt_itemid
  LEFT JOIN Lab_RptUnit_Item ui ON ui.RptUnitID = r.rptunitid AND ui.rpt_itemid = r.rpt_itemid;

-- Result rows of microbiology units; an organism row shows the organism's
-- name in place of the item's.
CREATE VIEW vw_germresult AS
SELECT r.resultid     AS 结果ID,
       r.reportid     AS 报告单号,
       r.rptunitid    AS 报告单元ID,
       i.rpt_itemno   AS 项目编号,
       r.rpt_itemid   AS 项目ID,
       r.numresult    AS 数值结果,
       r.textresult   AS 文字结果,
       r.resultdesc   AS 文字描述,
       r.result1      AS 结果1,
       r.result2      AS 结果2,
       r.result3      AS 结果3,
       r.result4      AS 结果4,
       r.result5      AS 结果5,
       r.resultflag   AS 标志,
       r.critflag     AS 危急值标志,
       r.resultunit   AS 结果单位,
       r.refrange     AS 参考范围,
       r.recheckflag  AS 复查标志,
       r.prerecheck   AS 复查前结果,
       i.itemcode     AS 项目代号,
       CAST(ifnull(g.germname, i.itemname) AS VARCHAR(128)) AS 名称,
       i.enabbr       AS 英文缩写,
       CAST(ifnull(g.germenname, i.enname) AS VARCHAR(255)) AS 英文名称,
       i.rpt_itemcode AS 报告代号,
       i.unit         AS 单位,
       i.intfcode1    AS 接口代号1,
       i.intfcode2    AS 接口代号2,
       i.clinical     AS 临床意义,
       i.category     AS 项目类别,
       i.method       AS 测试方法,
       r.germflag     AS 细菌标志,
       ui.ItemSeq     AS 序号,
       ui.GroupSeq    AS 分组序号,
       ui.RptStyleID  AS 报告单ID,
       r.resultseq    AS 顺序,
       r.instrument   AS 仪器
  FROM lab_result r
  JOIN lab_rptunit u ON u.RptUnitID = r.rptunitid AND u.BusiType = '20'
  JOIN lab_rptitem i ON i.rpt_itemid = r.rpt_itemid
  LEFT JOIN lab_germ g ON g.germid = r.germid
  LEFT JOIN Lab_RptUnit_Item ui ON ui.RptUnitID = r.rptunitid AND ui.rpt_itemid = r.rpt_itemid;

-- Drug-sensitivity rows, joined by the library to vw_germresult on 结果ID.
CREATE VIEW vw_medresult AS
SELECT m.resultid     AS 结果ID,
       m.germid       AS 细菌ID,
       g.germcode     AS 细菌代号,
       m.medresultid  AS 药敏结果ID,
       m.drugid       AS 药敏id,
       m.medresult    AS 药敏结果,
       d.drugcode     AS 药敏代号,
       m.expertresult AS 专家结果,
       m.mic          AS MIC,
       m.rad          AS RAD,
       m.medresult1   AS 药敏结果1,
       m.medresult2   AS 药敏结果2,
       m.medresult3   AS 药敏结果3,
       m.medresult4   AS 药敏结果4,
       m.medresult5   AS 药敏结果5,
       m.medresult6   AS 药敏结果6,
       m.resultflag   AS 结果标志,
       m.channel      AS 通道号,
       m.medseq       AS 药敏序号,
       m.reportid     AS 报告单号,
       d.drugname     AS 药敏名称,
       d.drugenname   AS 药敏英文,
       d.potency      AS 药敏浓度,
       d.bloodconc    AS 血药浓度,
       d.urineconc    AS 尿药浓度,
       d.usage1       AS 用法1,
       d.usage2       AS 用法2,
       d.usage3       AS 用法3,
       m.kb_r         AS KB法耐药范围,
       m.kb_i         AS KB法中介范围,
       m.kb_s         AS KB法敏感范围,
       m.mic_r        AS MIC法耐药范围,
       m.mic_s        AS MIC法敏感范围,
       m.druggroup    AS 药敏组,
       r.germresult1  AS 细菌结果1,
       r.germresult2  AS 细菌结果2,
       r.germresult3  AS 细菌结果3,
       r.germresult4  AS 细菌结果4,
       r.germresult5  AS 细菌结果5,
       m.medseq1      AS 药敏序号1
  FROM lab_medresult m
  JOIN lab_drug d ON d.drugid = m.drugid
  LEFT JOIN lab_germ g ON g.germid = m.germid
  LEFT JOIN lab_result r ON r.resultid = m.resultid;

-- Result pictures.
CREATE VIEW vw_Graph AS
SELECT g.reportid  AS 报告单号,
       g.graphid   AS 图形ID,
       g.showorder AS 显示顺序,
       g.graphname AS 图形名称,
       g.content   AS 图片内容,
       g.graphtype AS 图片类型,
       g.graphdesc AS 图片描述
  FROM lab_graph g;
