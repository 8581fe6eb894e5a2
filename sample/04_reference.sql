-- Laboratory database: reference data of a fictitious hospital laboratory.

INSERT INTO syscode (kindno, codeno, codena, remark) VALUES
  ('SYSPARM', 'company', '青禾市中心医院', '报告单抬头'),
  ('SYSPARM', 'labname', '检验科', '检验科室名称'),
  ('SYSPARM', 'labphone', '0571-8800 1234', '检验科咨询电话');

-- Staff. Signature images are drawn by the build for signflag '1'.
INSERT INTO SECUSER (userno, username, deptname, title, signflag) VALUES
  ('0101', '林晓雨', '检验科', '检验技师', '1'),
  ('0102', '周明哲', '检验科', '主管技师', '1'),
  ('0103', '陈思远', '检验科', '副主任技师', '1'),
  ('0104', '王立华', '检验科', '主任技师', '1'),
  ('0105', '李晨曦', '检验科', '技师', '0'),
  ('0201', '赵一鸣', '输血科', '主管技师', '1'),
  ('0202', '孙静怡', '输血科', '检验技师', '1'),
  ('0203', '吴浩然', '输血科', '技师', '1');

-- Report units.
INSERT INTO lab_rptunit (RptUnitID, RptUnitName, BusiType, DeptName, Remark1) VALUES
  (1, '血液常规', '10', '临检组', '全血细胞分析+CRP/SAA+血涂片'),
  (2, '生化检验', '10', '生化组', '肝肾功能、血脂、电解质、心肌酶等'),
  (3, '微生物培养', '20', '微生物组', '细菌培养鉴定及药敏'),
  (4, '免疫检验', '10', '免疫组', '按组合分组打印');

-- Report items. Units with '^' are printed with a superscript exponent;
-- reference ranges with '|' print one range per line.
INSERT INTO lab_rptitem (rpt_itemid, rpt_itemno, rpt_itemcode, itemcode, itemname, enabbr, enname, unit, refrange, intfcode1, category, method) VALUES
  (101, '0101', 'WBC',    'WBC',    '白细胞计数',             'WBC',    'White blood cell count',               '10^9/L',  '3.5-9.5',                 'WBC',   '血细胞分析', '电阻抗法'),
  (102, '0102', 'NEU#',   'NEU#',   '中性粒细胞绝对值',       'NEUT#',  'Neutrophil count',                     '10^9/L',  '1.8-6.3',                 'NEU#',  '血细胞分析', '流式荧光法'),
  (103, '0103', 'LYM#',   'LYM#',   '淋巴细胞绝对值',         'LYMPH#', 'Lymphocyte count',                     '10^9/L',  '1.1-3.2',                 'LYM#',  '血细胞分析', '流式荧光法'),
  (104, '0104', 'MON#',   'MON#',   '单核细胞绝对值',         'MONO#',  'Monocyte count',                       '10^9/L',  '0.1-0.6',                 'MON#',  '血细胞分析', '流式荧光法'),
  (105, '0105', 'EOS#',   'EOS#',   '嗜酸性粒细胞绝对值',     'EO#',    'Eosinophil count',                     '10^9/L',  '0.02-0.52',               'EOS#',  '血细胞分析', '流式荧光法'),
  (106, '0106', 'BAS#',   'BAS#',   '嗜碱性粒细胞绝对值',     'BASO#',  'Basophil count',                       '10^9/L',  '0-0.06',                  'BAS#',  '血细胞分析', '流式荧光法'),
  (107, '0107', 'NEU%',   'NEU%',   '中性粒细胞百分比',       'NEUT%',  'Neutrophil percentage',                '%',       '40-75',                   'NEU%',  '血细胞分析', '流式荧光法'),
  (108, '0108', 'LYM%',   'LYM%',   '淋巴细胞百分比',         'LYMPH%', 'Lymphocyte percentage',                '%',       '20-50',                   'LYM%',  '血细胞分析', '流式荧光法'),
  (109, '0109', 'MON%',   'MON%',   '单核细胞百分比',         'MONO%',  'Monocyte percentage',                  '%',       '3-10',                    'MON%',  '血细胞分析', '流式荧光法'),
  (110, '0110', 'EOS%',   'EOS%',   '嗜酸性粒细胞百分比',     'EO%',    'Eosinophil percentage',                '%',       '0.4-8.0',                 'EOS%',  '血细胞分析', '流式荧光法'),
  (111, '0111', 'BAS%',   'BAS%',   '嗜碱性粒细胞百分比',     'BASO%',  'Basophil percentage',                  '%',       '0-1',                     'BAS%',  '血细胞分析', '流式荧光法'),
  (112, '0112', 'RBC',    'RBC',    '红细胞计数',             'RBC',    'Red blood cell count',                 '10^12/L', '男:4.3-5.8|女:3.8-5.1',   'RBC',   '血细胞分析', '电阻抗法'),
  (113, '0113', 'HGB',    'HGB',    '血红蛋白',               'HGB',    'Hemoglobin',                           'g/L',     '男:130-175|女:115-150',   'HGB',   '血细胞分析', 'SLS比色法'),
  (114, '0114', 'HCT',    'HCT',    '红细胞压积',             'HCT',    'Hematocrit',                           '%',       '男:40-50|女:35-45',       'HCT',   '血细胞分析', '计算法'),
  (115, '0115', 'MCV',    'MCV',    '平均红细胞体积',         'MCV',    'Mean corpuscular volume',              'fL',      '82-100',                  'MCV',   '血细胞分析', '计算法'),
  (116, '0116', 'MCH',    'MCH',    '平均红细胞血红蛋白含量', 'MCH',    'Mean corpuscular hemoglobin',          'pg',      '27-34',                   'MCH',   '血细胞分析', '计算法'),
  (117, '0117', 'MCHC',   'MCHC',   '平均红细胞血红蛋白浓度', 'MCHC',   'Mean corpuscular hemoglobin conc.',    'g/L',     '316-354',                 'MCHC',  '血细胞分析', '计算法'),
  (118, '0118', 'RDW-CV', 'RDW-CV', '红细胞分布宽度变异系数', 'RDW-CV', 'RBC distribution width CV',            '%',       '11.5-14.5',               'RDWCV', '血细胞分析', '计算法'),
  (119, '0119', 'RDW-SD', 'RDW-SD', '红细胞分布宽度标准差',   'RDW-SD', 'RBC distribution width SD',            'fL',      '39-46',                   'RDWSD', '血细胞分析', '计算法'),
  (120, '0120', 'PLT',    'PLT',    '血小板计数',             'PLT',    'Platelet count',                       '10^9/L',  '125-350',                 'PLT',   '血细胞分析', '电阻抗法'),
  (121, '0121', 'MPV',    'MPV',    '平均血小板体积',         'MPV',    'Mean platelet volume',                 'fL',      '7.4-10.4',                'MPV',   '血细胞分析', '计算法'),
  (122, '0122', 'PDW',    'PDW',    '血小板分布宽度',         'PDW',    'Platelet distribution width',          'fL',      '9.0-17.0',                'PDW',   '血细胞分析', '计算法'),
  (123, '0123', 'PCT',    'PCT',    '血小板压积',             'PCT',    'Plateletcrit',                         '%',       '0.108-0.282',             'PCT',   '血细胞分析', '计算法'),
  (124, '0124', 'P-LCR',  'P-LCR',  '大型血小板比率',         'P-LCR',  'Platelet large cell ratio',            '%',       '13-43',                   'PLCR',  '血细胞分析', '计算法'),
  (125, '0125', 'RET%',   'RET%',   '网织红细胞百分比',       'RET%',   'Reticulocyte percentage',              '%',       '0.5-1.5',                 'RET%',  '血细胞分析', '流式荧光法'),
  (126, '0126', 'RET#',   'RET#',   '网织红细胞绝对值',       'RET#',   'Reticulocyte count',                   '10^9/L',  '24-84',                   'RET#',  '血细胞分析', '流式荧光法'),
  (127, '0127', 'CRP',    'CRP',    'C反应蛋白',              'CRP',    'C-reactive protein',                   'mg/L',    '0-10',                    'CRP',   '特定蛋白',   '免疫比浊法'),
  (128, '0128', 'SAA',    'SAA',    '血清淀粉样蛋白A',        'SAA',    'Serum amyloid A',                      'mg/L',    '0-10',                    'SAA',   '特定蛋白',   '免疫比浊法'),
  (129, '0129', 'BLAST',  'BLAST',  '原始细胞',               'BLAST',  'Blast cells',                          '',        '未查见',                  NULL,    '血涂片',     '显微镜检'),
  (130, '0130', 'ALY',    'ALY',    '异型淋巴细胞',           'ALY',    'Atypical lymphocytes',                 '',        '未查见',                  NULL,    '血涂片',     '显微镜检'),
  (131, '0131', 'MAL',    'MAL',    '疟原虫',                 'MAL',    'Malaria parasites',                    '',        '未查见',                  NULL,    '血涂片',     '显微镜检'),
  (132, '0132', 'ROUL',   'ROUL',   '红细胞缗钱状排列',       'ROUL',   'Rouleaux formation',                   '',        '阴性',                    NULL,    '血涂片',     '显微镜检'),
  (133, '0133', 'SMEAR',  'SMEAR',  '血涂片镜检',             'SMEAR',  'Peripheral blood smear',               '',        '',                        NULL,    '血涂片',     '显微镜检'),

  (201, '0201', 'ALT',    'ALT',    '丙氨酸氨基转移酶',       'ALT',    'Alanine aminotransferase',             'U/L',     '男:9-50|女:7-40',         'ALT',   '肝功能', '速率法'),
  (202, '0202', 'AST',    'AST',    '天门冬氨酸氨基转移酶',   'AST',    'Aspartate aminotransferase',           'U/L',     '男:15-40|女:13-35',       'AST',   '肝功能', '速率法'),
  (203, '0203', 'AST/ALT','AST/ALT','谷草/谷丙比值',          'S/L',    'AST/ALT ratio',                        '',        '0.8-1.5',                 NULL,    '肝功能', '计算法'),
  (204, '0204', 'GGT',    'GGT',    'γ-谷氨酰转移酶',         'GGT',    'Gamma-glutamyl transferase',           'U/L',     '男:10-60|女:7-45',        'GGT',   '肝功能', '速率法'),
  (205, '0205', 'ALP',    'ALP',    '碱性磷酸酶',             'ALP',    'Alkaline phosphatase',                 'U/L',     '45-125',                  'ALP',   '肝功能', '速率法'),
  (206, '0206', 'TP',     'TP',     '总蛋白',                 'TP',     'Total protein',                        'g/L',     '65-85',                   'TP',    '肝功能', '双缩脲法'),
  (207, '0207', 'ALB',    'ALB',    '白蛋白',                 'ALB',    'Albumin',                              'g/L',     '40-55',                   'ALB',   '肝功能', '溴甲酚绿法'),
  (208, '0208', 'GLB',    'GLB',    '球蛋白',                 'GLB',    'Globulin',                             'g/L',     '20-40',                   NULL,    '肝功能', '计算法'),
  (209, '0209', 'A/G',    'A/G',    '白球比',                 'A/G',    'Albumin/globulin ratio',               '',        '1.2-2.4',                 NULL,    '肝功能', '计算法'),
  (210, '0210', 'TBIL',   'TBIL',   '总胆红素',               'TBIL',   'Total bilirubin',                      'μmol/L',  '0-26',                    'TBIL',  '肝功能', '钒酸盐氧化法'),
  (211, '0211', 'DBIL',   'DBIL',   '直接胆红素',             'DBIL',   'Direct bilirubin',                     'μmol/L',  '0-8',                     'DBIL',  '肝功能', '钒酸盐氧化法'),
  (212, '0212', 'IBIL',   'IBIL',   '间接胆红素',             'IBIL',   'Indirect bilirubin',                   'μmol/L',  '0-18',                    NULL,    '肝功能', '计算法'),
  (213, '0213', 'TBA',    'TBA',    '总胆汁酸',               'TBA',    'Total bile acids',                     'μmol/L',  '0-10',                    'TBA',   '肝功能', '酶循环法'),
  (214, '0214', 'CHE',    'CHE',    '胆碱酯酶',               'CHE',    'Cholinesterase',                       'U/L',     '4000-13000',              'CHE',   '肝功能', '速率法'),
  (215, '0215', 'PA',     'PA',     '前白蛋白',               'PA',     'Prealbumin',                           'mg/L',    '200-400',                 'PA',    '肝功能', '免疫比浊法'),
  (216, '0216', 'ADA',    'ADA',    '腺苷脱氨酶',             'ADA',    'Adenosine deaminase',                  'U/L',     '4-24',                    'ADA',   '肝功能', '速率法'),
  (217, '0217', '5NT',    '5NT',    '5''-核苷酸酶',           '5''-NT', '5''-nucleotidase',                     'U/L',     '0-10',                    '5NT',   '肝功能', '速率法'),
  (218, '0218', 'UREA',   'UREA',   '尿素',                   'UREA',   'Urea',                                 'mmol/L',  '男:3.1-8.0|女:2.6-7.5',   'UREA',  '肾功能', '脲酶-GLDH法'),
  (219, '0219', 'CREA',   'CREA',   '肌酐',                   'CREA',   'Creatinine',                           'μmol/L',  '男:57-111|女:41-81',      'CREA',  '肾功能', '肌氨酸氧化酶法'),
  (220, '0220', 'UA',     'UA',     '尿酸',                   'UA',     'Uric acid',                            'μmol/L',  '男:208-428|女:155-357',   'UA',    '肾功能', '尿酸酶法'),
  (221, '0221', 'CysC',   'CysC',   '胱抑素C',                'CysC',   'Cystatin C',                           'mg/L',    '0.59-1.03',               'CYSC',  '肾功能', '免疫比浊法'),
  (222, '0222', 'B2MG',   'B2MG',   'β2微球蛋白',             'β2-MG',  'Beta-2 microglobulin',                 'mg/L',    '1.0-3.0',                 'B2MG',  '肾功能', '免疫比浊法'),
  (223, '0223', 'CO2',    'CO2',    '二氧化碳结合力',         'CO2',    'Carbon dioxide',                       'mmol/L',  '22-29',                   'CO2',   '肾功能', '酶法'),
  (224, '0224', 'TC',     'TC',     '总胆固醇',               'TC',     'Total cholesterol',                    'mmol/L',  '0-5.18',                  'TC',    '血脂',   '酶法'),
  (225, '0225', 'TG',     'TG',     '甘油三酯',               'TG',     'Triglycerides',                        'mmol/L',  '0-1.70',                  'TG',    '血脂',   '酶法'),
  (226, '0226', 'HDL-C',  'HDL-C',  '高密度脂蛋白胆固醇',     'HDL-C',  'HDL cholesterol',                      'mmol/L',  '1.04-1.55',               'HDL',   '血脂',   '直接法'),
  (227, '0227', 'LDL-C',  'LDL-C',  '低密度脂蛋白胆固醇',     'LDL-C',  'LDL cholesterol',                      'mmol/L',  '0-3.37',                  'LDL',   '血脂',   '直接法'),
  (228, '0228', 'ApoA1',  'ApoA1',  '载脂蛋白A1',             'ApoA1',  'Apolipoprotein A1',                    'g/L',     '1.00-1.60',               'APOA1', '血脂',   '免疫比浊法'),
  (229, '0229', 'ApoB',   'ApoB',   '载脂蛋白B',              'ApoB',   'Apolipoprotein B',                     'g/L',     '0.60-1.10',               'APOB',  '血脂',   '免疫比浊法'),
  (230, '0230', 'LPA',    'LPA',    '脂蛋白(a)',              'Lp(a)',  'Lipoprotein(a)',                       'mg/L',    '0-300',                   'LPA',   '血脂',   '免疫比浊法'),
  (231, '0231', 'sdLDL',  'sdLDL',  '小而密低密度脂蛋白',     'sdLDL',  'Small dense LDL',                      'mmol/L',  '0.25-1.10',               'SDLDL', '血脂',   '酶法'),
  (232, '0232', 'GLU',    'GLU',    '葡萄糖',                 'GLU',    'Glucose',                              'mmol/L',  '3.9-6.1',                 'GLU',   '血糖',   '己糖激酶法'),
  (233, '0233', 'FMN',    'FMN',    '果糖胺',                 'FMN',    'Fructosamine',                         'mmol/L',  '1.65-2.15',               'FMN',   '血糖',   'NBT法'),
  (234, '0234', 'K',      'K',      '钾',                     'K',      'Potassium',                            'mmol/L',  '3.5-5.3',                 'K',     '电解质', '离子选择电极法'),
  (235, '0235', 'Na',     'Na',     '钠',                     'Na',     'Sodium',                               'mmol/L',  '137-147',                 'NA',    '电解质', '离子选择电极法'),
  (236, '0236', 'Cl',     'Cl',     '氯',                     'Cl',     'Chloride',                             'mmol/L',  '99-110',                  'CL',    '电解质', '离子选择电极法'),
  (237, '0237', 'Ca',     'Ca',     '钙',                     'Ca',     'Calcium',                              'mmol/L',  '2.11-2.52',               'CA',    '电解质', '偶氮胂III法'),
  (238, '0238', 'P',      'P',      '磷',                     'P',      'Phosphorus',                           'mmol/L',  '0.85-1.51',               'P',     '电解质', '磷钼酸盐法'),
  (239, '0239', 'Mg',     'Mg',     '镁',                     'Mg',     'Magnesium',                            'mmol/L',  '0.75-1.02',               'MG',    '电解质', '二甲苯胺蓝法'),
  (240, '0240', 'Fe',     'Fe',     '铁',                     'Fe',     'Iron',                                 'μmol/L',  '男:10.6-36.7|女:7.8-32.2','FE',    '电解质', '亚铁嗪法'),
  (241, '0241', 'CK',     'CK',     '肌酸激酶',               'CK',     'Creatine kinase',                      'U/L',     '男:50-310|女:40-200',     'CK',    '心肌酶', '速率法'),
  (242, '0242', 'CK-MB',  'CK-MB',  '肌酸激酶同工酶',         'CK-MB',  'Creatine kinase MB',                   'U/L',     '0-24',                    'CKMB',  '心肌酶', '免疫抑制法'),
  (243, '0243', 'LDH',    'LDH',    '乳酸脱氢酶',             'LDH',    'Lactate dehydrogenase',                'U/L',     '120-250',                 'LDH',   '心肌酶', '速率法'),
  (244, '0244', 'HBDH',   'HBDH',   'α-羟丁酸脱氢酶',         'HBDH',   'Alpha-hydroxybutyrate dehydrogenase',  'U/L',     '72-182',                  'HBDH',  '心肌酶', '速率法'),
  (245, '0245', 'MYO',    'MYO',    '肌红蛋白',               'MYO',    'Myoglobin',                            'ng/mL',   '0-70',                    'MYO',   '心肌酶', '免疫比浊法'),
  (246, '0246', 'hsTnI',  'hsTnI',  '高敏肌钙蛋白I',          'hs-cTnI','High-sensitivity troponin I',          'ng/L',    '0-26.2',                  'TNI',   '心肌酶', '化学发光法'),
  (247, '0247', 'AMY',    'AMY',    '淀粉酶',                 'AMY',    'Amylase',                              'U/L',     '35-135',                  'AMY',   '其他',   '速率法'),
  (248, '0248', 'LPS',    'LPS',    '脂肪酶',                 'LPS',    'Lipase',                               'U/L',     '13-60',                   'LPS',   '其他',   '比色法'),
  (249, '0249', 'hsCRP',  'hsCRP',  '超敏C反应蛋白',          'hs-CRP', 'High-sensitivity CRP',                 'mg/L',    '0-3',                     'HSCRP', '其他',   '免疫比浊法'),
  (250, '0250', 'HCY',    'HCY',    '同型半胱氨酸',           'HCY',    'Homocysteine',                         'μmol/L',  '0-15',                    'HCY',   '其他',   '酶循环法'),
  (251, '0251', 'ASO',    'ASO',    '抗链球菌溶血素O',        'ASO',    'Antistreptolysin O',                   'IU/mL',   '0-200',                   'ASO',   '其他',   '免疫比浊法'),
  (252, '0252', 'RF',     'RF',     '类风湿因子',             'RF',     'Rheumatoid factor',                    'IU/mL',   '0-20',                    'RF',    '其他',   '免疫比浊法'),
  (253, '0253', 'CER',    'CER',    '铜蓝蛋白',               'CER',    'Ceruloplasmin',                        'g/L',     '0.2-0.6',                 'CER',   '其他',   '免疫比浊法'),
  (254, '0254', 'TRF',    'TRF',    '转铁蛋白',               'TRF',    'Transferrin',                          'g/L',     '2.0-3.6',                 'TRF',   '其他',   '免疫比浊法'),
  (255, '0255', 'IgG',    'IgG',    '免疫球蛋白G',            'IgG',    'Immunoglobulin G',                     'g/L',     '8.6-17.4',                'IGG',   '其他',   '免疫比浊法'),
  (256, '0256', 'IgA',    'IgA',    '免疫球蛋白A',            'IgA',    'Immunoglobulin A',                     'g/L',     '1.0-4.2',                 'IGA',   '其他',   '免疫比浊法'),
  (257, '0257', 'IgM',    'IgM',    '免疫球蛋白M',            'IgM',    'Immunoglobulin M',                     'g/L',     '0.5-2.8',                 'IGM',   '其他',   '免疫比浊法'),
  (258, '0258', 'C3',     'C3',     '补体C3',                 'C3',     'Complement C3',                        'g/L',     '0.7-1.4',                 'C3',    '其他',   '免疫比浊法'),
  (259, '0259', 'C4',     'C4',     '补体C4',                 'C4',     'Complement C4',                        'g/L',     '0.1-0.4',                 'C4',    '其他',   '免疫比浊法'),
  (260, '0260', 'OSM',    'OSM',    '血浆渗透压(计算)',       'OSM',    'Calculated osmolality',                'mOsm/kg', '275-305',                 NULL,    '其他',   '计算法'),

  (301, '0301', 'GRAM',   'GRAM',   '涂片革兰染色',           'GRAM',   'Gram stain',                           '',        '',                        NULL,    '细菌培养', '革兰染色镜检'),
  (302, '0302', 'CFU',    'CFU',    '菌落计数',               'CFU',    'Colony count',                         'CFU/mL',  '<10^4 CFU/mL',            NULL,    '细菌培养', '定量接种法'),
  (303, '0303', 'CULT',   'CULT',   '培养结果',               'CULT',   'Culture result',                       '',        '无细菌生长',              NULL,    '细菌培养', '质谱鉴定'),

  (401, '0401', 'HBsAg',  'HBsAg',  '乙肝表面抗原',           'HBsAg',  'Hepatitis B surface antigen',          'IU/mL',   '<0.05',                   'HBSAG', '乙肝两对半', '化学发光法'),
  (402, '0402', 'HBsAb',  'HBsAb',  '乙肝表面抗体',           'HBsAb',  'Hepatitis B surface antibody',         'mIU/mL',  '<10',                     'HBSAB', '乙肝两对半', '化学发光法'),
  (403, '0403', 'HBeAg',  'HBeAg',  '乙肝e抗原',              'HBeAg',  'Hepatitis B e antigen',                'S/CO',    '<1.00',                   'HBEAG', '乙肝两对半', '化学发光法'),
  (404, '0404', 'HBeAb',  'HBeAb',  '乙肝e抗体',              'HBeAb',  'Hepatitis B e antibody',               'S/CO',    '>1.00',                   'HBEAB', '乙肝两对半', '化学发光法'),
  (405, '0405', 'HBcAb',  'HBcAb',  '乙肝核心抗体',           'HBcAb',  'Hepatitis B core antibody',            'S/CO',    '<1.00',                   'HBCAB', '乙肝两对半', '化学发光法'),
  (406, '0406', 'AFP',    'AFP',    '甲胎蛋白',               'AFP',    'Alpha-fetoprotein',                    'ng/mL',   '0-7',                     'AFP',   '肿瘤标志物', '化学发光法'),
  (407, '0407', 'CEA',    'CEA',    '癌胚抗原',               'CEA',    'Carcinoembryonic antigen',             'ng/mL',   '0-5',                     'CEA',   '肿瘤标志物', '化学发光法'),
  (408, '0408', 'CA125',  'CA125',  '糖类抗原125',            'CA125',  'Cancer antigen 125',                   'U/mL',    '0-35',                    'CA125', '肿瘤标志物', '化学发光法'),
  (409, '0409', 'CA199',  'CA199',  '糖类抗原19-9',           'CA19-9', 'Cancer antigen 19-9',                  'U/mL',    '0-37',                    'CA199', '肿瘤标志物', '化学发光法'),
  (410, '0410', 'CA153',  'CA153',  '糖类抗原15-3',           'CA15-3', 'Cancer antigen 15-3',                  'U/mL',    '0-25',                    'CA153', '肿瘤标志物', '化学发光法'),
  (411, '0411', 'NSE',    'NSE',    '神经元特异性烯醇化酶',   'NSE',    'Neuron-specific enolase',              'ng/mL',   '0-16.3',                  'NSE',   '肿瘤标志物', '化学发光法'),
  (412, '0412', 'TSH',    'TSH',    '促甲状腺激素',           'TSH',    'Thyroid-stimulating hormone',          'mIU/L',   '0.27-4.20',               'TSH',   '甲状腺功能', '化学发光法'),
  (413, '0413', 'FT3',    'FT3',    '游离三碘甲状腺原氨酸',   'FT3',    'Free triiodothyronine',                'pmol/L',  '3.1-6.8',                 'FT3',   '甲状腺功能', '化学发光法'),
  (414, '0414', 'FT4',    'FT4',    '游离甲状腺素',           'FT4',    'Free thyroxine',                       'pmol/L',  '12.0-22.0',               'FT4',   '甲状腺功能', '化学发光法'),
  (415, '0415', 'TT3',    'TT3',    '总三碘甲状腺原氨酸',     'TT3',    'Total triiodothyronine',               'nmol/L',  '1.3-3.1',                 'TT3',   '甲状腺功能', '化学发光法'),
  (416, '0416', 'TT4',    'TT4',    '总甲状腺素',             'TT4',    'Total thyroxine',                      'nmol/L',  '66-181',                  'TT4',   '甲状腺功能', '化学发光法');

UPDATE lab_rptitem SET clinical = '白细胞显著升高见于急性感染、白血病等；显著降低见于再生障碍性贫血、化疗后等。' WHERE rpt_itemid = 101;
UPDATE lab_rptitem SET clinical = '血小板低于 20×10^9/L 有自发出血风险，需立即通知临床。' WHERE rpt_itemid = 120;
UPDATE lab_rptitem SET clinical = '血钾高于 6.2 mmol/L 可致严重心律失常，属危急值。' WHERE rpt_itemid = 234;

-- Items on their units, in print order (序号 counts in tens). Items of the
-- immunology unit fall into result groups, each asking for its own style.
INSERT INTO Lab_RptUnit_Item (RptUnitID, rpt_itemid, GroupSeq, ItemSeq, RptStyleID)
SELECT 1, rpt_itemid, 0, (rpt_itemid - 100) * 10, 0 FROM lab_rptitem WHERE rpt_itemid BETWEEN 101 AND 199;
INSERT INTO Lab_RptUnit_Item (RptUnitID, rpt_itemid, GroupSeq, ItemSeq, RptStyleID)
SELECT 2, rpt_itemid, 0, (rpt_itemid - 200) * 10, 0 FROM lab_rptitem WHERE rpt_itemid BETWEEN 201 AND 299;
INSERT INTO Lab_RptUnit_Item (RptUnitID, rpt_itemid, GroupSeq, ItemSeq, RptStyleID)
SELECT 3, rpt_itemid, 0, (rpt_itemid - 300) * 10, 0 FROM lab_rptitem WHERE rpt_itemid BETWEEN 301 AND 399;
INSERT INTO Lab_RptUnit_Item (RptUnitID, rpt_itemid, GroupSeq, ItemSeq, RptStyleID)
SELECT 4, rpt_itemid,
       CASE WHEN rpt_itemid <= 405 THEN 1 WHEN rpt_itemid <= 411 THEN 2 ELSE 3 END,
       (rpt_itemid - 400) * 10,
       CASE WHEN rpt_itemid <= 405 THEN 8 ELSE 7 END
  FROM lab_rptitem WHERE rpt_itemid BETWEEN 401 AND 499;

-- Print signs. The haematology unit has none and prints the built-in signs.
INSERT INTO lab_report_sign (rptunitid, resultflag, printsign) VALUES
  (2, 'H', '↑'), (2, 'L', '↓'), (2, 'HH', '↑↑'), (2, 'LL', '↓↓'), (2, 'M', ' '), (2, 'W', '危'),
  (4, 'P', '阳性(+)'), (4, 'N', '阴性(-)'), (4, 'H', '↑'), (4, 'L', '↓'), (4, 'Q', '弱阳性(±)');

-- Microbiology dictionaries.
INSERT INTO lab_germ (germid, germcode, germname, germenname, gramstain) VALUES
  (1, 'ECO', '大肠埃希菌',   'Escherichia coli',        'G-'),
  (2, 'EFA', '粪肠球菌',     'Enterococcus faecalis',   'G+'),
  (3, 'CAL', '白假丝酵母菌', 'Candida albicans',        '真菌');

INSERT INTO lab_drug (drugid, drugcode, drugname, drugenname, potency, bloodconc, urineconc, usage1, usage2, usage3) VALUES
  (0,  '$$$', '$$$',                 NULL,                            NULL,     NULL, NULL, NULL, NULL, NULL),
  (1,  'AMP', '氨苄西林',            'Ampicillin',                    '10μg',   '47 mg/L',   '>1000 mg/L', '2g q6h iv',         NULL, NULL),
  (2,  'CZO', '头孢唑林',            'Cefazolin',                     '30μg',   '185 mg/L',  '>1000 mg/L', '2g q8h iv',         NULL, NULL),
  (3,  'GEN', '庆大霉素',            'Gentamicin',                    '10μg',   '8 mg/L',    '100 mg/L',   '5mg/kg qd iv',      NULL, NULL),
  (4,  'TOB', '妥布霉素',            'Tobramycin',                    '10μg',   '8 mg/L',    '100 mg/L',   '5mg/kg qd iv',      NULL, NULL),
  (5,  'AMC', '阿莫西林/克拉维酸',   'Amoxicillin/clavulanate',       '20/10μg','11 mg/L',   '300 mg/L',   '1.2g q8h iv',       '625mg tid po', NULL),
  (6,  'SAM', '氨苄西林/舒巴坦',     'Ampicillin/sulbactam',          '10/10μg','109 mg/L',  '>1000 mg/L', '3g q6h iv',         NULL, NULL),
  (7,  'TZP', '哌拉西林/他唑巴坦',   'Piperacillin/tazobactam',       '100/10μg','242 mg/L', '>1000 mg/L', '4.5g q8h iv',       NULL, NULL),
  (8,  'CXM', '头孢呋辛',            'Cefuroxime',                    '30μg',   '100 mg/L',  '>1000 mg/L', '1.5g q8h iv',       NULL, NULL),
  (9,  'CRO', '头孢曲松',            'Ceftriaxone',                   '30μg',   '150 mg/L',  '>500 mg/L',  '2g qd iv',          NULL, NULL),
  (10, 'CTX', '头孢噻肟',            'Cefotaxime',                    '30μg',   '100 mg/L',  '>500 mg/L',  '2g q8h iv',         NULL, NULL),
  (11, 'CAZ', '头孢他啶',            'Ceftazidime',                   '30μg',   '120 mg/L',  '>1000 mg/L', '2g q8h iv',         NULL, NULL),
  (12, 'FEP', '头孢吡肟',            'Cefepime',                      '30μg',   '130 mg/L',  '>1000 mg/L', '2g q12h iv',        NULL, NULL),
  (13, 'FOX', '头孢西丁',            'Cefoxitin',                     '30μg',   '110 mg/L',  '>1000 mg/L', '2g q8h iv',         NULL, NULL),
  (14, 'ATM', '氨曲南',              'Aztreonam',                     '30μg',   '200 mg/L',  '>1000 mg/L', '2g q8h iv',         NULL, NULL),
  (15, 'ETP', '厄他培南',            'Ertapenem',                     '10μg',   '155 mg/L',  '>100 mg/L',  '1g qd iv',          NULL, NULL),
  (16, 'IPM', '亚胺培南',            'Imipenem',                      '10μg',   '40 mg/L',   '>100 mg/L',  '0.5g q6h iv',       NULL, NULL),
  (17, 'MEM', '美罗培南',            'Meropenem',                     '10μg',   '50 mg/L',   '>100 mg/L',  '1g q8h iv',         NULL, NULL),
  (18, 'AMK', '阿米卡星',            'Amikacin',                      '30μg',   '45 mg/L',   '>500 mg/L',  '15mg/kg qd iv',     NULL, NULL),
  (19, 'CIP', '环丙沙星',            'Ciprofloxacin',                 '5μg',    '4 mg/L',    '200 mg/L',   '0.4g q12h iv',      '0.5g bid po', NULL),
  (20, 'LVX', '左氧氟沙星',          'Levofloxacin',                  '5μg',    '8 mg/L',    '>300 mg/L',  '0.75g qd iv',       '0.5g qd po', NULL),
  (21, 'SXT', '复方新诺明',          'Trimethoprim/sulfamethoxazole', '1.25/23.75μg','3/60 mg/L','>100 mg/L','0.96g bid po',   NULL, NULL),
  (22, 'NIT', '呋喃妥因',            'Nitrofurantoin',                '300μg',  '<2 mg/L',   '200 mg/L',   '100mg bid po',      NULL, '仅用于下尿路感染'),
  (23, 'FOS', '磷霉素',              'Fosfomycin',                    '200μg',  '30 mg/L',   '>1000 mg/L', '3g 单剂 po',        NULL, '仅用于下尿路感染'),
  (24, 'PEN', '青霉素',              'Penicillin',                    '10 units','20 mg/L',  '>500 mg/L',  '400万U q4h iv',     NULL, NULL),
  (25, 'VAN', '万古霉素',            'Vancomycin',                    '30μg',   '20 mg/L',   '>100 mg/L',  '1g q12h iv',        NULL, '监测谷浓度'),
  (26, 'TEC', '替考拉宁',            'Teicoplanin',                   '30μg',   '30 mg/L',   '>100 mg/L',  '0.4g qd iv',        NULL, NULL),
  (27, 'LZD', '利奈唑胺',            'Linezolid',                     '30μg',   '15 mg/L',   '>50 mg/L',   '0.6g q12h iv',      '0.6g q12h po', NULL),
  (28, 'TGC', '替加环素',            'Tigecycline',                   '15μg',   '0.6 mg/L',  '1 mg/L',     '50mg q12h iv',      NULL, '首剂100mg'),
  (29, 'HLG', '高浓度庆大霉素',      'Gentamicin high level',         '120μg',  NULL,        NULL,         '协同试验',          NULL, NULL),
  (30, 'HLS', '高浓度链霉素',        'Streptomycin high level',       '300μg',  NULL,        NULL,         '协同试验',          NULL, NULL),
  (31, 'ERY', '红霉素',              'Erythromycin',                  '15μg',   '3 mg/L',    '>50 mg/L',   '0.5g q6h iv',       NULL, NULL),
  (32, 'TCY', '四环素',              'Tetracycline',                  '30μg',   '4 mg/L',    '>100 mg/L',  '0.5g q6h po',       NULL, NULL),
  (33, 'RIF', '利福平',              'Rifampin',                      '5μg',    '10 mg/L',   '>100 mg/L',  '0.6g qd po',        NULL, NULL),
  (34, 'QDA', '奎奴普丁/达福普汀',   'Quinupristin/dalfopristin',     '15μg',   '3 mg/L',    NULL,         '7.5mg/kg q8h iv',   NULL, NULL);

-- Report styles. The templates themselves are written by the designer;
-- ids below 1000 are the styles shipped with the system.
INSERT INTO Lab_RptStyle (RptStyleID, Rptclass, othertranstype, RptStyleName, RptStyleObject, rptcontentkind, lastmodifydt, RptStyleContent) VALUES
  (1,  'LIS',          '',   '常规报告(A5横向)',         '常规检验报告，结果超过40项时改用长报告', 'RMF', '2026-11-20 09:00:00', X''),
  (2,  'LIS',          '',   '常规长报告(A4纵向)',       '双栏结果列表',                           'RMF', '2026-11-20 09:00:00', X''),
  (3,  'LIS',          '10', '血常规报告(带图形)',       '结果按序号填入变量，含散点图/直方图',   'RMF', '2026-11-20 09:00:00', X''),
  (4,  'LIS',          '10', '血常规自助打印报告(A4)',   '自助机用',                               'RMF', '2026-11-20 09:00:00', X''),
  (5,  'LIS',          '',   '微生物培养及药敏报告',     '细菌与药敏结果',                         'RMF', '2026-11-20 09:00:00', X''),
  (6,  'LIS',          '',   '微生物培养报告(无药敏)',   '未做药敏或无细菌生长',                   'RMF', '2026-11-20 09:00:00', X''),
  (7,  'LIS',          '',   '免疫分组报告',             '按结果分组打印',                         'RMF', '2026-11-20 09:00:00', X''),
  (8,  'LIS',          '30', '乙肝两对半报告',           '结果按项目代号填入变量',                 'RMF', '2026-11-20 09:00:00', X''),
  (9,  'LIS',          '',   '外部系统报告(A4)',         '供HIS/公众号调用',                       'RMF', '2026-11-20 09:00:00', X''),
  (10, 'LIS',          '',   '多页合并报告模板',         '合并打印多份报告的页面图片',             'RMF', '2026-11-20 09:00:00', X''),
  (20, 'BLD',          '',   '输血科发血单',             '出库单',                                 'RMF', '2026-11-20 09:00:00', X''),
  (21, 'BLDMATCH',     '',   '交叉配血报告单',           '配血单',                                 'RMF', '2026-11-20 09:00:00', X''),
  (30, 'BARCOMM',      '',   '标本条码标签(50x30)',      'orvanemix custum report',                'RMF', '2026-11-20 09:00:00', X''),
  (31, 'CUSTOMREQRPT', '',   '标本清单',                 '标本交接清单',                           'RMF', '2026-11-20 09:00:00', X''),
  (32, 'CUSTOMRPT',    '',   '自定义报表',               'orvanemix custum report',                'RMF', '2026-11-20 09:00:00', X'');

-- Report-unit options (object type 'RU').
INSERT INTO lab_option (objectid, objecttype, optioncode, optionvalue) VALUES
  ('1', 'RU', 'RPTSTYLEID',            '3'),
  ('1', 'RU', 'RPTSTYLE2ID',           ''),
  ('1', 'RU', 'AUTOPRINT_RPTSTYLEID',  '4'),
  ('1', 'RU', 'DOUBLERPTSTYLE',        '0'),
  ('1', 'RU', 'rptdivbygroup',         '0'),
  ('2', 'RU', 'RPTSTYLEID',            '1'),
  ('2', 'RU', 'RPTSTYLE2ID',           '2'),
  ('2', 'RU', 'DOUBLERPTSTYLE',        '1'),
  ('2', 'RU', 'RPT2ITEMCOUNT',         '40'),
  ('2', 'RU', 'AUTOPRINT_RPTSTYLEID',  ''),
  ('2', 'RU', 'AUTOPRINT_RPTSTYLE2ID', ''),
  ('3', 'RU', 'RPTSTYLEID',            '5'),
  ('3', 'RU', 'RPTSTYLE2ID',           '6'),
  ('3', 'RU', 'meddisplayuseseq',      '1'),
  ('4', 'RU', 'RPTSTYLEUSESP',         '1'),
  ('4', 'RU', 'RPTSTYLEID',            '7'),
  ('4', 'RU', 'rptdivbygroup',         '1');

-- Style rules named by calling systems.
INSERT INTO lab_rptstylerule (rptstylerulename, rptunitid, use2linecount, rptstyleid1, rptstyleid2, remark) VALUES
  ('HIS_A4', 1, 0,  9, 0, 'HIS 调用：A4 外部报告'),
  ('HIS_A4', 2, 0,  9, 9, 'HIS 调用：A4 外部报告'),
  ('WECHAT', 2, 30, 0, 2, '公众号：超过30项用长报告');

-- System options.
INSERT INTO secoption (SYSNO, optioncode, optionname, optiontype, optionvalue, defaultvalue, description, securityflag) VALUES
  ('LIS', 'AUTOPRINTUSELISRPT', '自助打印使用LIS报告格式', '报告', '0', '0', '1: 自助打印使用工作站的报告格式', 'U'),
  ('LIS', 'SUBREPORTNOUSEGROU', '分组报告名称后缀使用组号', '全局', '0', '0', '分组报告名称后缀使用组号', 'U'),
  ('LIS', 'RPTPICScaleX', '合并报告导出图片比例', '全局', '2', '2', '合并报告导出图片比例', 'U'),
  ('LIS', 'QOXAEXEREPORTLISTSQL', '外部调用获取打印列表', '通用',
   'EXEC  SP_KOVEX6_获取报告列表 ''PARAM1'',''PARAM2'',''PARAM3'',''PARAM4'',''PARAM5''',
   'EXEC  SP_KOVEX6_获取报告列表 ''PARAM1'',''PARAM2'',''PARAM3'',''PARAM4'',''PARAM5''',
   'PARAM1 - 5 对应入口函数的5个参数 返回结果集可根据调用公司需要自由定义', 'U'),
  -- The procedures above are current: no script section needs to run.
  ('RPT', 'SQLVERS', '报告打印相关脚本版本号', '报告', '4', '0', '仅用于创建报告单相关的存储过程,脚本不需更新,用于客户化', 'U'),
  ('BLD', 'BLD_RPTSTYLEID', '发血单打印格式', '通用', '20', '', '发血单使用的报告格式编号', 'U'),
  ('BLD', 'BLD_MATCHRPTID', '配血单打印格式', '通用', '21', '', '配血单使用的报告格式编号', 'U');
