-- Laboratory database: demo reports, requests and blood-bank forms.
-- Patients and staff are fictitious.
--
--   2612010001  haematology: 33 results with every result flag, pictures,
--               four signatures, QR code (web address)
--   2612010002  chemistry: 60 results (long style), unit print signs
--   2612010003  microbiology: three organisms, 39 sensitivities and one
--               '$$$' placeholder, Gram-stain picture, QR code (Chinese text)
--   2612010004  microbiology without growth: only the '$$$' placeholder
--   2612010005  immunology printed per result group (groups 1, 2, 3)
--   2612010006  archived chemistry: results only in lab_result_his
--   2612010007  received, not tested yet: no results

INSERT INTO lab_report (reportid, RptUnitID, SampleDate, SampleNo, BarCode, PatientID, PatName, Sex, Age, AgeUnit, PatType,
  OutPatNo, InPatNo, Dept, Ward, BedNo, Diagnosis, SampleType, SampleState, TestPurpose, ReqDoctor,
  ReqTime, CollectTime, ReceiveTime, TestTime, CheckTime, ReportTime,
  TestUser, CheckUser, RecheckUser, ReleaseUser, Emergency, Remark, QRText, Print_Count, exprint_count, LastPrint_DT) VALUES
  (2612010001, 1, '2026-12-01', '0018', '100026120001', 'P0001', '沈墨言', '男', '46', '岁', '住院',
   NULL, 'Z2026-08812', '血液内科', '血液内科一病区', '12', '急性白血病待排', '全血', '合格', '血常规+CRP+SAA+血涂片', '韩子川',
   '2026-12-01 06:40:00', '2026-12-01 07:05:00', '2026-12-01 07:32:00', '2026-12-01 07:45:00', '2026-12-01 08:20:00', '2026-12-01 08:21:00',
   '0101', '0102', '0103', '0104', '1', '危急值已于 08:15 电话通知病区护士', 'https://lis.qinghe-hospital.example/r/2612010001?k=7f3a9c', 0, 0, NULL),
  (2612010002, 2, '2026-12-01', '0231', '100026120002', 'P0001', '沈墨言', '男', '46', '岁', '住院',
   NULL, 'Z2026-08812', '血液内科', '血液内科一病区', '12', '急性白血病待排', '血清', '轻度溶血', '生化全套', '韩子川',
   '2026-12-01 06:40:00', '2026-12-01 07:05:00', '2026-12-01 07:32:00', '2026-12-01 08:10:00', '2026-12-01 09:40:00', '2026-12-01 09:41:00',
   '0105', '0102', NULL, '0104', '0', '标本轻度溶血，钾结果可能偏高', NULL, 0, 0, NULL),
  (2612010003, 3, '2026-11-28', 'W0107', '100026112801', 'P0002', '苏映荷', '女', '67', '岁', '住院',
   NULL, 'Z2026-08539', '泌尿外科', '泌尿外科二病区', '23', '复杂性尿路感染', '中段尿', '合格', '尿培养+药敏', '程以宁',
   '2026-11-28 08:00:00', '2026-11-28 08:30:00', '2026-11-28 09:05:00', '2026-11-28 09:30:00', '2026-12-01 10:15:00', '2026-12-01 10:16:00',
   '0101', '0103', NULL, '0104', '0', '产ESBL菌株，请参考药敏结果用药', '青禾市中心医院微生物报告：2612010003 苏映荷 中段尿培养 大肠埃希菌(ESBL+) 粪肠球菌', 1, 0, '2026-12-01 10:30:00'),
  (2612010004, 3, '2026-11-26', 'B0042', '100026112601', 'P0003', '顾北辰', '男', '58', '岁', '住院',
   NULL, 'Z2026-08410', '重症医学科', 'ICU', '05', '发热待查', '血液(需氧瓶)', '合格', '血培养(需氧)', '陆清和',
   '2026-11-26 21:10:00', '2026-11-26 21:30:00', '2026-11-26 22:00:00', '2026-11-26 22:05:00', '2026-12-01 22:10:00', '2026-12-01 22:11:00',
   '0101', '0103', NULL, '0104', '0', NULL, NULL, 0, 0, NULL),
  (2612010005, 4, '2026-12-01', 'M0056', '100026120003', 'P0001', '沈墨言', '男', '46', '岁', '住院',
   NULL, 'Z2026-08812', '血液内科', '血液内科一病区', '12', '急性白血病待排', '血清', '合格', '乙肝两对半+肿瘤标志物+甲功', '韩子川',
   '2026-12-01 06:40:00', '2026-12-01 07:05:00', '2026-12-01 07:32:00', '2026-12-01 09:00:00', '2026-12-01 13:30:00', '2026-12-01 13:31:00',
   '0101', '0102', NULL, '0104', '0', NULL, NULL, 0, 0, NULL),
  (2612010006, 2, '2025-06-18', '0127', '100025061801', 'P0004', '叶知秋', '女', '39', '岁', '门诊',
   'M2025-33120', NULL, '内分泌科', NULL, NULL, '2型糖尿病', '血清', '合格', '血糖+肾功能', '白景行',
   '2025-06-18 08:05:00', '2025-06-18 08:20:00', '2025-06-18 08:40:00', '2025-06-18 09:10:00', '2025-06-18 10:05:00', '2025-06-18 10:06:00',
   '0105', '0102', NULL, '0104', '0', NULL, NULL, 2, 1, '2025-06-19 15:12:00'),
  (2612010007, 1, '2026-12-01', '0044', '100026120004', 'P0005', '温若溪', '女', '8', '岁', '门诊',
   'M2026-51007', NULL, '儿科', NULL, NULL, '上呼吸道感染', '全血', '已签收', '血常规+CRP', '林望舒',
   '2026-12-01 09:20:00', '2026-12-01 09:35:00', '2026-12-01 09:50:00', NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, '0', NULL, NULL, NULL, NULL, NULL);

-- Haematology: a suspected acute leukaemia. column1 item id, column2 number,
-- column3 printed text, column4 flag, column5 critical mark.
INSERT INTO lab_result (resultid, reportid, rptunitid, rpt_itemid, numresult, textresult, resultflag, critflag,
                        resultunit, refrange, recheckflag, prerecheck, resultseq, instrument)
SELECT 2612010001 * 100 + (v.column1 - 100), 2612010001, 1, v.column1, v.column2, v.column3, v.column4, v.column5,
       i.unit, i.refrange,
       CASE WHEN v.column1 = 120 THEN '1' ELSE '0' END,
       CASE WHEN v.column1 = 120 THEN '16' END,
       v.column1 - 100,
       CASE WHEN v.column1 <= 126 THEN 'BC-7600 血液分析仪' WHEN v.column1 <= 128 THEN 'SP-120 特定蛋白分析仪' ELSE '人工镜检' END
  FROM (VALUES
    (101, 32.50,  '32.50', 'HH', '1'),
    (102, 5.92,   '5.92',  'M',  '0'),
    (103, 23.50,  '23.50', 'H',  '0'),
    (104, 2.60,   '2.60',  'H',  '0'),
    (105, 0.36,   '0.36',  'M',  '0'),
    (106, 0.12,   '0.12',  'H',  '0'),
    (107, 18.2,   '18.2',  'L',  '0'),
    (108, 72.3,   '72.3',  'H',  '0'),
    (109, 8.0,    '8.0',   'M',  '0'),
    (110, 1.1,    '1.1',   'M',  '0'),
    (111, 0.4,    '0.4',   'M',  '0'),
    (112, 2.85,   '2.85',  'L',  '0'),
    (113, 78,     '78',    'L',  '0'),
    (114, 24.6,   '24.6',  'L',  '0'),
    (115, 86.3,   '86.3',  'M',  '0'),
    (116, 27.4,   '27.4',  'M',  '0'),
    (117, 317,    '317',   'M',  '0'),
    (118, 16.8,   '16.8',  'H',  '0'),
    (119, 52.4,   '52.4',  'H',  '0'),
    (120, 18,     '18',    'LL', '1'),
    (121, 11.2,   '11.2',  'H',  '0'),
    (122, 16.9,   '16.9',  'M',  '0'),
    (123, 0.020,  '0.020', 'L',  '0'),
    (124, 36.5,   '36.5',  'M',  '0'),
    (125, 0.32,   '0.32',  'L',  '0'),
    (126, 9.1,    '9.1',   'L',  '0'),
    (127, 24.6,   '24.6',  'H',  '0'),
    (128, 45.8,   '45.8',  'H',  '0'),
    (129, NULL,   '查见(35%)', 'W', '1'),
    (130, NULL,   '查见',  'P',  '0'),
    (131, NULL,   '未查见', 'N', '0'),
    (132, NULL,   '可疑',  'Q',  '0'),
    (133, NULL,   '见描述', 'M', '0')) v
  JOIN lab_rptitem i ON i.rpt_itemid = v.column1;

UPDATE lab_result SET resultdesc =
  '白细胞数明显增多，分类以淋巴样原始细胞为主（约35%），胞体中等大小，核染色质细致，可见核仁1-2个，胞浆量少、嗜碱性。' ||
  '成熟红细胞大小不一，可见少量缗钱状排列；血小板明显减少，散在可见。建议骨髓细胞学检查。'
 WHERE resultid = 261201000133;
UPDATE lab_result SET result1 = '复查确认', result2 = '涂片核实血小板明显减少' WHERE resultid = 261201000120;

-- Chemistry: 60 results.
INSERT INTO lab_result (resultid, reportid, rptunitid, rpt_itemid, numresult, textresult, resultflag, critflag,
                        resultunit, refrange, recheckflag, resultseq, instrument)
SELECT 2612010002 * 100 + (v.column1 - 200), 2612010002, 2, v.column1, v.column2, v.column3, v.column4,
       CASE WHEN v.column4 IN ('HH', 'LL') THEN '1' ELSE '0' END,
       i.unit, i.refrange, '0', v.column1 - 200,
       CASE WHEN v.column1 IN (246) THEN 'Lumi-900 化学发光分析仪' ELSE 'AU5800 生化分析仪' END
  FROM (VALUES
    (201, 35,    '35',    'M'), (202, 52,    '52',    'H'), (203, 1.49,  '1.49',  'M'), (204, 88,    '88',    'H'),
    (205, 96,    '96',    'M'), (206, 62.4,  '62.4',  'L'), (207, 33.5,  '33.5',  'L'), (208, 28.9,  '28.9',  'M'),
    (209, 1.16,  '1.16',  'L'), (210, 18.2,  '18.2',  'M'), (211, 5.1,   '5.1',   'M'), (212, 13.1,  '13.1',  'M'),
    (213, 4.2,   '4.2',   'M'), (214, 5230,  '5230',  'M'), (215, 168,   '168',   'L'), (216, 12,    '12',    'M'),
    (217, 6.4,   '6.4',   'M'), (218, 7.9,   '7.9',   'M'), (219, 98,    '98',    'M'), (220, 612,   '612',   'H'),
    (221, 1.12,  '1.12',  'H'), (222, 2.8,   '2.8',   'M'), (223, 23.5,  '23.5',  'M'), (224, 4.12,  '4.12',  'M'),
    (225, 2.35,  '2.35',  'H'), (226, 0.92,  '0.92',  'L'), (227, 2.46,  '2.46',  'M'), (228, 1.05,  '1.05',  'M'),
    (229, 0.88,  '0.88',  'M'), (230, 126,   '126',   'M'), (231, 0.75,  '0.75',  'M'), (232, 6.85,  '6.85',  'H'),
    (233, 2.02,  '2.02',  'M'), (234, 6.82,  '6.82',  'HH'),(235, 139,   '139',   'M'), (236, 103,   '103',   'M'),
    (237, 1.62,  '1.62',  'LL'),(238, 1.62,  '1.62',  'H'), (239, 0.81,  '0.81',  'M'), (240, 8.2,   '8.2',   'L'),
    (241, 156,   '156',   'M'), (242, 18,    '18',    'M'), (243, 486,   '486',   'H'), (244, 352,   '352',   'H'),
    (245, 32.6,  '32.6',  'M'), (246, 5.3,   '5.3',   'M'), (247, 68,    '68',    'M'), (248, 28,    '28',    'M'),
    (249, 21.4,  '21.4',  'H'), (250, 12.8,  '12.8',  'M'), (251, 56,    '56',    'M'), (252, 8.6,   '8.6',   'M'),
    (253, 0.32,  '0.32',  'M'), (254, 1.85,  '1.85',  'L'), (255, 10.2,  '10.2',  'M'), (256, 1.8,   '1.8',   'M'),
    (257, 0.9,   '0.9',   'M'), (258, 1.02,  '1.02',  'M'), (259, 0.21,  '0.21',  'M'), (260, 292.4, '292.4', 'M')) v
  JOIN lab_rptitem i ON i.rpt_itemid = v.column1;
UPDATE lab_result SET recheckflag = '1', prerecheck = '6.79', result1 = '标本轻度溶血' WHERE resultid = 261201000234;

-- Microbiology: midstream urine culture with three organisms.
INSERT INTO lab_result (resultid, reportid, rptunitid, rpt_itemid, germid, germflag, numresult, textresult, resultflag, critflag,
                        resultunit, refrange, recheckflag, resultseq, instrument, result1, germresult1, germresult2) VALUES
  (261201000301, 2612010003, 3, 301, NULL, '0', NULL, '革兰阴性杆菌(++)，革兰阳性球菌(+)', 'P', '0', '', '', '0', 1, '人工镜检', NULL, NULL, NULL),
  (261201000302, 2612010003, 3, 302, NULL, '0', NULL, '>10^5 CFU/mL', 'H', '0', 'CFU/mL', '<10^4 CFU/mL', '0', 2, '定量接种', NULL, NULL, NULL),
  (261201000303, 2612010003, 3, 303, 1, '1', NULL, '大肠埃希菌', 'P', '0', '', '无细菌生长', '0', 3, 'MALDI-TOF 质谱仪', '>10^5 CFU/mL', 'ESBL: 阳性', 'CRE: 阴性'),
  (261201000304, 2612010003, 3, 303, 2, '1', NULL, '粪肠球菌', 'P', '0', '', '无细菌生长', '0', 4, 'MALDI-TOF 质谱仪', '10^4 CFU/mL', 'HLAR: 阴性', 'VRE: 阴性'),
  (261201000305, 2612010003, 3, 303, 3, '1', NULL, '白假丝酵母菌', 'P', '0', '', '无细菌生长', '0', 5, 'MALDI-TOF 质谱仪', '少量', '未做药敏', NULL);

-- Sensitivities: drug code, result, MIC, zone, CLSI group, then the
-- breakpoints (KB R, KB I, KB S, MIC R, MIC S).
INSERT INTO lab_medresult (medresultid, resultid, reportid, germid, drugid, medresult, expertresult, mic, rad, resultflag, channel,
                           medseq, medseq1, druggroup, kb_r, kb_i, kb_s, mic_r, mic_s)
SELECT 2612010003 * 1000 + v.column1, 261201000303, 2612010003, 1, d.drugid, v.column3, v.column3, v.column4, v.column5, v.column3,
       'VITEK-GN' || v.column1, v.column1, v.column12, v.column6, v.column7, v.column8, v.column9, v.column10, v.column11
  FROM (VALUES
    (1,  'AMP', 'R', '>=32',  '6',  'A组', '<=13', '14-16', '>=17', '>=32', '<=8',  20),
    (2,  'CZO', 'R', '>=64',  '8',  'A组', '<=19', '20-22', '>=23', '>=8',  '<=2',  21),
    (3,  'GEN', 'S', '<=1',   '21', 'A组', '<=12', '13-14', '>=15', '>=16', '<=4',  1),
    (4,  'TOB', 'S', '<=1',   '20', 'A组', '<=12', '13-14', '>=15', '>=16', '<=4',  2),
    (5,  'AMC', 'I', '16',    '15', 'B组', '<=13', '14-17', '>=18', '>=32', '<=8',  22),
    (6,  'SAM', 'R', '>=32',  '9',  'B组', '<=11', '12-14', '>=15', '>=32', '<=8',  23),
    (7,  'TZP', 'S', '<=4',   '24', 'B组', '<=20', '21-24', '>=25', '>=32', '<=8',  3),
    (8,  'CXM', 'R', '>=64',  '6',  'B组', '<=14', '15-17', '>=18', '>=32', '<=8',  24),
    (9,  'CRO', 'R', '>=64',  '6',  'B组', '<=19', '20-22', '>=23', '>=4',  '<=1',  25),
    (10, 'CTX', 'R', '>=64',  '7',  'B组', '<=22', '23-25', '>=26', '>=4',  '<=1',  26),
    (11, 'CAZ', 'R', '16',    '16', 'B组', '<=17', '18-20', '>=21', '>=16', '<=4',  27),
    (12, 'FEP', 'I', '4',     '20', 'B组', '<=18', '19-24', '>=25', '>=16', '<=2',  28),
    (13, 'FOX', 'S', '<=4',   '22', 'B组', '<=14', '15-17', '>=18', '>=32', '<=8',  4),
    (14, 'ATM', 'R', '>=64',  '10', 'B组', '<=17', '18-20', '>=21', '>=16', '<=4',  29),
    (15, 'ETP', 'S', '<=0.5', '27', 'B组', '<=18', '19-21', '>=22', '>=2',  '<=0.5',5),
    (16, 'IPM', 'S', '<=1',   '26', 'B组', '<=19', '20-22', '>=23', '>=4',  '<=1',  6),
    (17, 'MEM', 'S', '<=0.25','30', 'B组', '<=19', '20-22', '>=23', '>=4',  '<=1',  7),
    (18, 'AMK', 'S', '<=2',   '23', 'B组', '<=14', '15-16', '>=17', '>=64', '<=16', 8),
    (19, 'CIP', 'R', '>=4',   '6',  'B组', '<=21', '22-25', '>=26', '>=1',  '<=0.25',30),
    (20, 'LVX', 'R', '>=8',   '8',  'B组', '<=16', '17-20', '>=21', '>=2',  '<=0.5',31),
    (21, 'SXT', 'R', '>=320', '6',  'B组', '<=10', '11-15', '>=16', '>=4/76','<=2/38',32),
    (22, 'NIT', 'S', '<=16',  '22', 'U组', '<=14', '15-16', '>=17', '>=128','<=32', 9),
    (23, 'FOS', 'S', '<=16',  '25', 'U组', '<=12', '13-15', '>=16', '>=256','<=64', 10)) v
  JOIN lab_drug d ON d.drugcode = v.column2;

INSERT INTO lab_medresult (medresultid, resultid, reportid, germid, drugid, medresult, expertresult, mic, rad, resultflag, channel,
                           medseq, medseq1, druggroup, kb_r, kb_i, kb_s, mic_r, mic_s)
SELECT 2612010003 * 1000 + 100 + v.column1, 261201000304, 2612010003, 2, d.drugid, v.column3, v.column3, v.column4, v.column5, v.column3,
       'VITEK-GP' || v.column1, v.column1, v.column12, v.column6, v.column7, v.column8, v.column9, v.column10, v.column11
  FROM (VALUES
    (1,  'AMP', 'S', '<=2',   '21', 'A组', '<=16', NULL,    '>=17', '>=16', '<=8',  1),
    (2,  'PEN', 'S', '4',     '18', 'A组', '<=14', NULL,    '>=15', '>=16', '<=8',  2),
    (3,  'VAN', 'S', '1',     '19', 'B组', '<=14', '15-16', '>=17', '>=32', '<=4',  3),
    (4,  'TEC', 'S', '<=0.5', '16', 'B组', '<=10', '11-13', '>=14', '>=32', '<=8',  4),
    (5,  'LZD', 'S', '2',     '24', 'B组', '<=20', '21-22', '>=23', '>=8',  '<=2',  5),
    (6,  'TGC', 'S', '<=0.12','20', 'B组', NULL,   NULL,    '>=19', NULL,   '<=0.25',6),
    (7,  'HLG', 'S', 'SYN-S', '15', 'B组', '6',    '7-9',   '>=10', '>500', '<=500',7),
    (8,  'HLS', 'R', 'SYN-R', '6',  'B组', '6',    '7-9',   '>=10', '>1000','<=1000',12),
    (9,  'ERY', 'R', '>=8',   '9',  'C组', '<=13', '14-22', '>=23', '>=8',  '<=0.5',13),
    (10, 'TCY', 'R', '>=16',  '10', 'C组', '<=14', '15-18', '>=19', '>=16', '<=4',  14),
    (11, 'CIP', 'I', '2',     '17', 'U组', '<=15', '16-20', '>=21', '>=4',  '<=1',  10),
    (12, 'LVX', 'I', '4',     '15', 'U组', '<=13', '14-16', '>=17', '>=8',  '<=2',  11),
    (13, 'NIT', 'S', '<=16',  '20', 'U组', '<=14', '15-16', '>=17', '>=128','<=32', 8),
    (14, 'FOS', 'S', '64',    '18', 'U组', '<=12', '13-15', '>=16', '>=256','<=64', 9),
    (15, 'RIF', 'I', '2',     '18', 'C组', '<=16', '17-19', '>=20', '>=4',  '<=1',  15),
    (16, 'QDA', 'R', '>=4',   '8',  'C组', '<=15', '16-18', '>=19', '>=4',  '<=1',  16)) v
  JOIN lab_drug d ON d.drugcode = v.column2;

-- The yeast was reported without a sensitivity test: one placeholder row.
INSERT INTO lab_medresult (medresultid, resultid, reportid, germid, drugid, medseq, medseq1, druggroup)
VALUES (2612010003 * 1000 + 200, 261201000305, 2612010003, 3, 0, 1, 1, NULL);

-- Microbiology: blood culture without growth.
INSERT INTO lab_result (resultid, reportid, rptunitid, rpt_itemid, germid, germflag, numresult, textresult, resultflag, critflag,
                        resultunit, refrange, recheckflag, resultseq, instrument) VALUES
  (261201000401, 2612010004, 3, 303, NULL, '0', NULL, '培养5天无细菌生长', 'N', '0', '', '无细菌生长', '0', 1, 'BacT/ALERT 血培养仪');
INSERT INTO lab_medresult (medresultid, resultid, reportid, germid, drugid, medseq, medseq1)
VALUES (2612010004 * 1000 + 1, 261201000401, 2612010004, NULL, 0, 1, 1);

-- Immunology in three result groups.
INSERT INTO lab_result (resultid, reportid, rptunitid, rpt_itemid, numresult, textresult, resultflag, critflag,
                        resultunit, refrange, recheckflag, resultseq, instrument, result1)
SELECT 2612010005 * 100 + (v.column1 - 400), 2612010005, 4, v.column1, v.column2, v.column3, v.column4, '0',
       i.unit, i.refrange, '0', v.column1 - 400, 'Lumi-900 化学发光分析仪', v.column5
  FROM (VALUES
    (401, 250.3,  '250.30', 'P', '阳性'),
    (402, 2.1,    '2.10',   'N', '阴性'),
    (403, 0.35,   '0.35',   'N', '阴性'),
    (404, 0.01,   '0.01',   'P', '阳性'),
    (405, 9.8,    '9.80',   'P', '阳性'),
    (406, 12.5,   '12.5',   'H', NULL),
    (407, 3.2,    '3.2',    'M', NULL),
    (408, 18.6,   '18.6',   'M', NULL),
    (409, 42.8,   '42.8',   'H', NULL),
    (410, 9.8,    '9.8',    'M', NULL),
    (411, 14.2,   '14.2',   'M', NULL),
    (412, 5.82,   '5.82',   'H', NULL),
    (413, 4.1,    '4.1',    'M', NULL),
    (414, 11.2,   '11.2',   'L', NULL),
    (415, 1.5,    '1.5',    'M', NULL),
    (416, 95,     '95',     'M', NULL)) v
  JOIN lab_rptitem i ON i.rpt_itemid = v.column1;

-- Archived chemistry results of 2025.
INSERT INTO lab_result_his (resultid, reportid, rptunitid, rpt_itemid, germflag, numresult, textresult, resultflag, critflag,
                            resultunit, refrange, recheckflag, resultseq, instrument)
SELECT 2612010006 * 100 + (v.column1 - 200), 2612010006, 2, v.column1, '0', v.column2, v.column3, v.column4, '0',
       i.unit, i.refrange, '0', v.column1 - 200, 'AU5800 生化分析仪'
  FROM (VALUES
    (232, 9.36, '9.36', 'H'),
    (218, 5.2,  '5.2',  'M'),
    (219, 64,   '64',   'M'),
    (220, 301,  '301',  'M'),
    (234, 4.12, '4.12', 'M')) v
  JOIN lab_rptitem i ON i.rpt_itemid = v.column1;

-- Pictures; the build draws their content (graphcode names the drawing).
INSERT INTO lab_graph (graphid, reportid, showorder, graphname, graphtype, graphdesc, graphcode) VALUES
  (1, 2612010001, 1, 'WBC散点图', 'png', '白细胞分类散点图（SSC/FL）：淋巴区域细胞明显增多，可见异常细胞群', 'WBC_DIFF'),
  (2, 2612010001, 2, 'RBC直方图', 'png', '红细胞体积分布直方图：峰形增宽', 'RBC_HIST'),
  (3, 2612010001, 3, 'PLT直方图', 'png', '血小板体积分布直方图：计数明显减低', 'PLT_HIST'),
  (4, 2612010001, 4, '血涂片', 'jpg', '外周血涂片（瑞氏染色，×1000）：原始细胞易见', 'SMEAR'),
  (5, 2612010003, 1, '革兰染色', 'jpg', '尿液涂片革兰染色（×1000）：革兰阴性杆菌及革兰阳性球菌', 'GRAM');

-- Print history of the archived report.
INSERT INTO lab_reportlog (Rpt_LogID, ReportID, RptUnitID, SampleDate, SampleNo, RptLogType, LOG_DATE, ReportFlag, LOG_User, Computer_Name, LOG_Content, mac_address) VALUES
  (1, 2612010006, 2, '2025-06-18', '0127', '03', '2025-06-18 10:30:00', 0, '王立华', 'LAB-WS01', 'lis系统操作打印', '192.168.10.21'),
  (2, 2612010006, 2, '2025-06-18', '0127', '03', '2025-06-19 15:12:00', 0, '', 'KIOSK-02', 'AUTO打印', '192.168.10.88'),
  (3, 2612010003, 3, '2026-11-28', 'W0107', '03', '2026-12-01 10:30:00', 0, '林晓雨', 'LAB-WS03', 'AUTOPRINT打印', '192.168.10.23');
INSERT INTO SYS_SEQUENCE (SEQ_CODE, now_val, is_loop) VALUES ('TB_lab_reportlog', 3, 0);

-- Specimen requests: one with three labels, one with a single label.
INSERT INTO lab_request (reqno, PatientID, PatName, Sex, Age, PatType, InPatNo, Dept, BedNo, Diagnosis, ReqDoctor, ReqTime, Emergency) VALUES
  ('Q2612010001', 'P0006', '钟离澈', '男', '71', '住院', 'Z2026-08901', '心血管内科', '31', '冠心病 心力衰竭', '纪远山', '2026-12-01 16:20:00', '0'),
  ('Q2612010002', 'P0006', '钟离澈', '男', '71', '住院', 'Z2026-08901', '心血管内科', '31', '冠心病 心力衰竭', '纪远山', '2026-12-01 16:25:00', '1');
INSERT INTO lab_reqlabel (barcode, reqno, labelseq, sampletype, tube, tubecolor, items, collectreq, workgroup, qrtext) VALUES
  ('100026120101', 'Q2612010001', 1, '全血', 'EDTA-K2抗凝管', '紫', '血常规,糖化血红蛋白', '采血2mL，颠倒混匀8次', '临检组',
   '条码:100026120101;姓名:钟离澈;住院号:Z2026-08901;项目:血常规,糖化血红蛋白'),
  ('100026120102', 'Q2612010001', 2, '血清', '促凝管', '黄', '肝功能,肾功能,电解质,BNP', '采血4mL，静置30分钟后送检', '生化组',
   '条码:100026120102;姓名:钟离澈;住院号:Z2026-08901;项目:肝功能,肾功能,电解质,BNP'),
  ('100026120103', 'Q2612010001', 3, '血浆', '枸橼酸钠抗凝管', '蓝', '凝血四项,D-二聚体', '采血至刻度线，立即送检', '临检组',
   '条码:100026120103;姓名:钟离澈;住院号:Z2026-08901;项目:凝血四项,D-二聚体'),
  ('100026120201', 'Q2612010002', 1, '全血', '肝素锂抗凝管', '绿', '心肌标志物(急)', '急诊，30分钟内送检', '急诊组',
   '条码:100026120201;姓名:钟离澈;住院号:Z2026-08901;项目:心肌标志物(急)');

-- Blood bank: the haematology patient receives red cells and platelets.
-- The cross-matcher's job number is stored padded, as some front ends do.
INSERT INTO bld_issue (issueno, PatientID, PatName, Sex, Age, InPatNo, Dept, BedNo, Diagnosis, ABO, RhD, IssueTime,
                       TypeTester, Checker, Issuer, Operator, Matcher, Receiver, QRText, Remark) VALUES
  ('FX2612010001', 'P0001', '沈墨言', '男', '46', 'Z2026-08812', '血液内科', '12', '急性白血病待排', 'A', '阳性', '2026-12-01 11:20:00',
   '0201', '0202', '0203', '0201', '0202  ', '何护士', '发血单:FX2612010001;受血者:沈墨言;血型:A RhD阳性;血袋:0226120100123,0226120100456', '输注前请双人核对');
INSERT INTO bld_issuebag (issueno, bagno, seq, product, volume, volunit, donorabo, donorrhd, collectdate, expirydate) VALUES
  ('FX2612010001', '0226120100123', 1, '去白细胞悬浮红细胞', 2, 'U', 'A', '阳性', '2026-11-20', '2026-12-25'),
  ('FX2612010001', '0226120100456', 2, '单采血小板', 1, '治疗量', 'A', '阳性', '2026-11-30', '2026-12-05');

INSERT INTO bld_match (matchno, issueno, PatientID, PatName, Sex, Age, InPatNo, Dept, BedNo, Diagnosis, ABO, RhD, AntibodyScreen,
                       Method, MatchTime, TypeTester, Checker, Matcher, QRText) VALUES
  ('PX2612010001', 'FX2612010001', 'P0001', '沈墨言', '男', '46', 'Z2026-08812', '血液内科', '12', '急性白血病待排', 'A', '阳性', '阴性',
   '微柱凝胶法', '2026-12-01 10:50:00', '0201', '0202', '0203', '配血单:PX2612010001;受血者:沈墨言;结论:相合');
INSERT INTO bld_matchbag (matchno, bagno, seq, product, volume, volunit, donorabo, donorrhd, majorside, minorside, conclusion) VALUES
  ('PX2612010001', '0226120100123', 1, '去白细胞悬浮红细胞', 2, 'U', 'A', '阳性', '无凝集无溶血', '无凝集无溶血', '相合'),
  ('PX2612010001', '0226120100789', 2, '去白细胞悬浮红细胞', 2, 'U', 'A', '阳性', '无凝集无溶血', '无凝集无溶血', '相合');
