-- Laboratory database: stored procedures.
--
-- One row per procedure; the body is one SQLite statement whose rows are the
-- procedure's result, with the call's arguments bound to ?1..?N in order.
-- Arguments arrive as text (the callers quote them).

-- Report header of one report number.
INSERT INTO lis_procedure (name, body) VALUES ('SP_LIS_GETREPORTINFO',
'SELECT * FROM vw_report WHERE 报告单号 = ?1');

-- Report header with a caller-defined extra argument, echoed as 扩展参数 so a
-- template can show which variant produced the header.
INSERT INTO lis_procedure (name, body) VALUES ('SP_LIS_GETREPORTINFO_EX',
'SELECT v.*, ?2 AS 扩展参数 FROM vw_report v WHERE v.报告单号 = ?1');

-- Report summaries. ?1 is the kind of summary ('RESULT': one row with the
-- counts of a report's results), ?2 the report number, ?3 an item code and ?4
-- a flag to narrow the count to (empty: all results).
INSERT INTO lis_procedure (name, body) VALUES ('USP_GETREPORT',
'SELECT r.reportid AS 报告单号,
        count(*) AS 项目数,
        sum(CASE WHEN r.resultflag IN (''H'',''L'',''HH'',''LL'',''P'',''Q'',''W'') THEN 1 ELSE 0 END) AS 异常项目数,
        sum(CASE WHEN r.critflag = ''1'' THEN 1 ELSE 0 END) AS 危急值项目数,
        sum(CASE WHEN r.recheckflag = ''1'' THEN 1 ELSE 0 END) AS 复查项目数,
        ifnull(group_concat(CASE WHEN r.resultflag IN (''H'',''L'',''HH'',''LL'',''P'',''Q'',''W'')
                                 THEN i.itemname || '' '' || ifnull(r.textresult, '''') END, ''；''), '''') AS 异常项目
   FROM lab_result r
   JOIN lab_rptitem i ON i.rpt_itemid = r.rpt_itemid
  WHERE upper(?1) = ''RESULT'' AND r.reportid = ?2
    AND (ifnull(?3, '''') = '''' OR i.rpt_itemcode = ?3)
    AND (ifnull(?4, '''') = '''' OR r.resultflag = ?4)
  GROUP BY r.reportid');

-- Result rows when vw_result has none: live and archived results together.
INSERT INTO lis_procedure (name, body) VALUES ('SP_LIS_GETRESULTINFO',
'SELECT * FROM vw_result WHERE 报告单号 = ?1
 UNION ALL
 SELECT * FROM vw_result_his WHERE 报告单号 = ?1
 ORDER BY 序号');

-- Style of a report or of one result group: ?1 report number, ?2 style-rule
-- name or calling mode, ?3 'ALL' or the group number. A rule of the report''s
-- unit with that name wins; else the first item of the group that asks for a
-- style of its own. No row when neither names one, so the unit''s options
-- decide.
INSERT INTO lis_procedure (name, body) VALUES ('SP_GETRPTSTYLEBYITEM',
'SELECT RptStyleID FROM (
   SELECT coalesce(
     (SELECT r.rptstyleid1
        FROM lab_rptstylerule r JOIN lab_report p ON p.RptUnitID = r.rptunitid
       WHERE p.reportid = ?1 AND r.rptstylerulename = ?2 AND r.rptstyleid1 > 0),
     (SELECT ui.RptStyleID
        FROM lab_result a
        JOIN Lab_RptUnit_Item ui ON ui.RptUnitID = a.rptunitid AND ui.rpt_itemid = a.rpt_itemid
       WHERE a.reportid = ?1 AND ui.RptStyleID > 0
         AND (upper(?3) = ''ALL'' OR ui.GroupSeq = CAST(?3 AS INTEGER))
       ORDER BY ui.GroupSeq, ui.ItemSeq LIMIT 1)) AS RptStyleID)
 WHERE RptStyleID IS NOT NULL');

-- Label rows of one or more requests (request numbers separated by commas),
-- one row per label.
INSERT INTO lis_procedure (name, body) VALUES ('SP_LIS_GETREQINFO',
'SELECT q.reqno AS 申请单号,
        l.barcode AS 条码号,
        l.labelseq AS 标签序号,
        q.PatientID AS 病人ID,
        q.PatName AS 姓名,
        q.Sex AS 性别,
        q.Age AS 年龄,
        q.PatType AS 病人类型,
        q.InPatNo AS 住院号,
        q.Dept AS 科室,
        q.BedNo AS 床号,
        q.Diagnosis AS 临床诊断,
        q.ReqDoctor AS 申请医生,
        q.ReqTime AS 申请时间,
        q.Emergency AS 急诊标志,
        l.sampletype AS 标本类型,
        l.tube AS 试管类型,
        l.tubecolor AS 试管颜色,
        l.items AS 检验项目,
        l.collectreq AS 采样要求,
        l.workgroup AS 检验组,
        l.qrtext AS 二维码
   FROM lab_reqlabel l
   JOIN lab_request q ON q.reqno = l.reqno
  WHERE instr('','' || replace(?1, '' '', '''') || '','', '','' || l.reqno || '','') > 0
  ORDER BY q.reqno, l.labelseq');

-- Blood issue form: one row per issued bag.
INSERT INTO lis_procedure (name, body) VALUES ('sp_blood_getreportinfo',
'SELECT i.issueno AS 出库单号,
        i.PatientID AS 病人ID,
        i.PatName AS 姓名,
        i.Sex AS 性别,
        i.Age AS 年龄,
        i.InPatNo AS 住院号,
        i.Dept AS 科室,
        i.BedNo AS 床号,
        i.Diagnosis AS 临床诊断,
        i.ABO AS 受血者ABO血型,
        i.RhD AS 受血者RhD血型,
        b.seq AS 序号,
        b.bagno AS 血袋号,
        b.product AS 血液品种,
        b.volume AS 血量,
        b.volunit AS 血量单位,
        b.donorabo AS 献血者ABO血型,
        b.donorrhd AS 献血者RhD血型,
        b.collectdate AS 采血日期,
        b.expirydate AS 失效日期,
        i.IssueTime AS 出库时间,
        i.TypeTester AS 血型检验,
        i.Checker AS 审核者,
        i.Issuer AS 出库人,
        i.Operator AS 操作人,
        i.Matcher AS 配血人工号,
        i.Receiver AS 取血人,
        i.Remark AS 备注,
        i.QRText AS 二维码
   FROM bld_issue i
   JOIN bld_issuebag b ON b.issueno = i.issueno
  WHERE i.issueno = ?1
  ORDER BY b.seq');

-- Cross-match form: one row per matched bag.
INSERT INTO lis_procedure (name, body) VALUES ('sp_blood_getmatchinfo',
'SELECT m.matchno AS 配血单号,
        m.issueno AS 出库单号,
        m.PatientID AS 病人ID,
        m.PatName AS 姓名,
        m.Sex AS 性别,
        m.Age AS 年龄,
        m.InPatNo AS 住院号,
        m.Dept AS 科室,
        m.BedNo AS 床号,
        m.Diagnosis AS 临床诊断,
        m.ABO AS 受血者ABO血型,
        m.RhD AS 受血者RhD血型,
        m.AntibodyScreen AS 抗体筛查,
        m.Method AS 配血方法,
        m.MatchTime AS 配血时间,
        b.seq AS 序号,
        b.bagno AS 血袋号,
        b.product AS 血液品种,
        b.volume AS 血量,
        b.volunit AS 血量单位,
        b.donorabo AS 献血者ABO血型,
        b.donorrhd AS 献血者RhD血型,
        b.majorside AS 主侧,
        b.minorside AS 次侧,
        b.conclusion AS 配血结论,
        m.TypeTester AS 血型检验工号,
        m.Checker AS 审核者工号,
        m.Matcher AS 配血人工号,
        m.QRText AS 二维码
   FROM bld_match m
   JOIN bld_matchbag b ON b.matchno = m.matchno
  WHERE m.matchno = ?1
  ORDER BY b.seq');

-- Report list for other hospital systems: ?1 patient id (empty: all),
-- ?2/?3 first and last sample day (empty: open), ?4 patient type (empty: all),
-- ?5 '1' for reports not printed yet. Audited reports only.
INSERT INTO lis_procedure (name, body) VALUES ('SP_KOVEX6_获取报告列表',
'SELECT p.reportid AS 报告单号,
        p.PatientID AS 病人ID,
        p.PatName AS 姓名,
        p.PatType AS 病人类型,
        u.RptUnitName AS 报告单元名称,
        p.SampleNo AS 样本号,
        p.SampleType AS 标本类型,
        p.TestPurpose AS 检验目的,
        p.CheckTime AS 审核时间,
        ifnull(p.Print_Count, 0) AS 打印次数
   FROM lab_report p
   JOIN lab_rptunit u ON u.RptUnitID = p.RptUnitID
  WHERE p.CheckTime IS NOT NULL
    AND (?1 = '''' OR p.PatientID = ?1)
    AND (?2 = '''' OR p.SampleDate >= ?2)
    AND (?3 = '''' OR p.SampleDate < date(?3, ''+1 day''))
    AND (?4 = '''' OR p.PatType = ?4)
    AND (ifnull(?5, '''') <> ''1'' OR ifnull(p.Print_Count, 0) = 0)
  ORDER BY p.CheckTime, p.reportid');

-- Reports to render for a tagged file request: the audited reports of the
-- patient named by the request''s MAINID tag.
INSERT INTO lis_procedure (name, body) VALUES ('USP_获取报告列表',
'SELECT p.reportid AS REPORTID,
        CASE u.BusiType WHEN ''20'' THEN ''微生物报告'' ELSE ''检验报告'' END AS REPORTTYPE,
        u.RptUnitName AS TESTCONTENT
   FROM lab_report p
   JOIN lab_rptunit u ON u.RptUnitID = p.RptUnitID
  WHERE p.CheckTime IS NOT NULL
    AND p.PatientID = (
      SELECT trim(CASE WHEN instr(t, ''</MAINID>'') > 0 THEN substr(t, 1, instr(t, ''</MAINID>'') - 1) ELSE t END,
                  '' '' || char(9) || char(10) || char(13))
        FROM (SELECT CASE WHEN instr(?1, ''<MAINID>'') > 0
                          THEN substr(?1, instr(?1, ''<MAINID>'') + length(''<MAINID>''))
                          ELSE NULL END AS t))
  ORDER BY p.reportid');
