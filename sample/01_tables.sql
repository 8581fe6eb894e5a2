-- Laboratory database: tables.
--
-- Declared types matter: the data layer reads them to decide how a column is
-- typed (DECIMAL(p,s) -> fixed decimal, INTEGER -> integer, VARCHAR/CHAR/TEXT ->
-- text, BLOB -> blob, DATETIME -> date-time). Report numbers and result ids are
-- DECIMAL(15,0), as on the production server; numeric results DECIMAL(15,4).
-- Date-times are stored as text 'YYYY-MM-DD HH:MM:SS'.

-- Stored procedures: the body of each is one SQLite statement; the call's
-- arguments are bound to ?1..?N in order.
CREATE TABLE lis_procedure (
  name TEXT PRIMARY KEY COLLATE NOCASE,
  body TEXT NOT NULL
);

-- System codes; kindno 'SYSPARM' / codeno 'company' holds the hospital name.
CREATE TABLE syscode (
  kindno VARCHAR(20) NOT NULL,
  codeno VARCHAR(40) NOT NULL,
  codena VARCHAR(200),
  remark VARCHAR(200),
  PRIMARY KEY (kindno, codeno)
);

-- System options, one value per system number and option code.
CREATE TABLE secoption (
  SYSNO VARCHAR(3) NOT NULL,
  optioncode VARCHAR(64) NOT NULL,
  optionname VARCHAR(100),
  optiontype VARCHAR(20),
  optionvalue TEXT,
  defaultvalue TEXT,
  description TEXT,
  securityflag CHAR(1),
  PRIMARY KEY (SYSNO, optioncode)
);

-- Object options; report units are object type 'RU' with their id as text.
CREATE TABLE lab_option (
  objectid VARCHAR(20) NOT NULL,
  objecttype VARCHAR(10) NOT NULL,
  optioncode VARCHAR(64) NOT NULL,
  optionvalue TEXT,
  PRIMARY KEY (objectid, objecttype, optioncode)
);

-- Report units. BusiType '20' is microbiology.
CREATE TABLE lab_rptunit (
  RptUnitID INTEGER PRIMARY KEY,
  RptUnitName VARCHAR(64) NOT NULL,
  BusiType VARCHAR(4) NOT NULL,
  DeptName VARCHAR(64),
  Remark1 VARCHAR(200), Remark2 VARCHAR(200), Remark3 VARCHAR(200),
  Remark4 VARCHAR(200), Remark5 VARCHAR(200)
);

-- Report items (tests) and their place on a report unit.
CREATE TABLE lab_rptitem (
  rpt_itemid INTEGER PRIMARY KEY,
  rpt_itemno VARCHAR(32),
  rpt_itemcode VARCHAR(32) NOT NULL,
  itemcode VARCHAR(32),
  itemname VARCHAR(128) NOT NULL,
  enabbr VARCHAR(32),
  enname VARCHAR(255),
  unit VARCHAR(20),
  refrange VARCHAR(512),
  intfcode1 VARCHAR(32),
  intfcode2 VARCHAR(32),
  clinical TEXT,
  category VARCHAR(64),
  method VARCHAR(64)
);

CREATE TABLE Lab_RptUnit_Item (
  RptUnitID INTEGER NOT NULL,
  rpt_itemid INTEGER NOT NULL,
  GroupSeq INTEGER NOT NULL DEFAULT 0,
  ItemSeq INTEGER NOT NULL,
  -- style that the item asks for (0 = none): the results' 报告单ID
  RptStyleID INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (RptUnitID, rpt_itemid)
);

-- Staff; signname is the signature image (PNG), present when signflag = '1'.
CREATE TABLE SECUSER (
  userno VARCHAR(32) PRIMARY KEY,
  username VARCHAR(64) NOT NULL,
  deptname VARCHAR(64),
  title VARCHAR(32),
  signflag CHAR(1) NOT NULL DEFAULT '0',
  signname BLOB
);

-- Report headers.
CREATE TABLE lab_report (
  reportid DECIMAL(15,0) PRIMARY KEY,
  RptUnitID INTEGER NOT NULL,
  SampleDate DATETIME,
  SampleNo VARCHAR(20),
  BarCode VARCHAR(32),
  PatientID VARCHAR(32),
  PatName VARCHAR(64),
  Sex VARCHAR(4),
  Age VARCHAR(8),
  AgeUnit VARCHAR(4),
  PatType VARCHAR(10),
  OutPatNo VARCHAR(32),
  InPatNo VARCHAR(32),
  Dept VARCHAR(64),
  Ward VARCHAR(64),
  BedNo VARCHAR(16),
  Diagnosis VARCHAR(200),
  SampleType VARCHAR(32),
  SampleState VARCHAR(32),
  TestPurpose VARCHAR(200),
  ReqDoctor VARCHAR(64),
  ReqTime DATETIME,
  CollectTime DATETIME,
  ReceiveTime DATETIME,
  TestTime DATETIME,
  CheckTime DATETIME,
  ReportTime DATETIME,
  TestUser VARCHAR(32),
  CheckUser VARCHAR(32),
  RecheckUser VARCHAR(32),
  ReleaseUser VARCHAR(32),
  Emergency CHAR(1) NOT NULL DEFAULT '0',
  Remark VARCHAR(255),
  QRText VARCHAR(512),
  Print_Count INTEGER,
  exprint_count INTEGER,
  LastPrint_DT DATETIME,
  Reserve1 VARCHAR(255), Reserve2 VARCHAR(255), Reserve3 VARCHAR(255),
  Reserve4 VARCHAR(255), Reserve5 VARCHAR(255)
);

-- Result rows. germid/germflag mark an organism found by a culture.
CREATE TABLE lab_result (
  resultid DECIMAL(15,0) PRIMARY KEY,
  reportid DECIMAL(15,0) NOT NULL,
  rptunitid INTEGER NOT NULL,
  rpt_itemid INTEGER NOT NULL,
  germid INTEGER,
  germflag CHAR(1) NOT NULL DEFAULT '0',
  numresult DECIMAL(15,4),
  textresult VARCHAR(255),
  resultdesc TEXT,
  result1 VARCHAR(64), result2 VARCHAR(64), result3 VARCHAR(64),
  result4 VARCHAR(255), result5 VARCHAR(255),
  resultflag VARCHAR(2),
  critflag CHAR(1),
  resultunit VARCHAR(40),
  refrange VARCHAR(512),
  recheckflag CHAR(1),
  prerecheck VARCHAR(255),
  resultseq INTEGER,
  instrument VARCHAR(60),
  germresult1 VARCHAR(64), germresult2 VARCHAR(64), germresult3 VARCHAR(64),
  germresult4 VARCHAR(64), germresult5 VARCHAR(64)
);
CREATE INDEX ix_lab_result_report ON lab_result (reportid);

-- Results moved out of lab_result by the yearly archive job; reachable only
-- through SP_LIS_GETRESULTINFO.
CREATE TABLE lab_result_his (
  resultid DECIMAL(15,0) PRIMARY KEY,
  reportid DECIMAL(15,0) NOT NULL,
  rptunitid INTEGER NOT NULL,
  rpt_itemid INTEGER NOT NULL,
  germid INTEGER,
  germflag CHAR(1) NOT NULL DEFAULT '0',
  numresult DECIMAL(15,4),
  textresult VARCHAR(255),
  resultdesc TEXT,
  result1 VARCHAR(64), result2 VARCHAR(64), result3 VARCHAR(64),
  result4 VARCHAR(255), result5 VARCHAR(255),
  resultflag VARCHAR(2),
  critflag CHAR(1),
  resultunit VARCHAR(40),
  refrange VARCHAR(512),
  recheckflag CHAR(1),
  prerecheck VARCHAR(255),
  resultseq INTEGER,
  instrument VARCHAR(60),
  germresult1 VARCHAR(64), germresult2 VARCHAR(64), germresult3 VARCHAR(64),
  germresult4 VARCHAR(64), germresult5 VARCHAR(64)
);

-- Microbiology dictionaries and drug-sensitivity results.
CREATE TABLE lab_germ (
  germid INTEGER PRIMARY KEY,
  germcode VARCHAR(32) NOT NULL,
  germname VARCHAR(128) NOT NULL,
  germenname VARCHAR(255),
  gramstain VARCHAR(20)
);

-- Drug 0 is the placeholder '$$$': an organism reported without a
-- sensitivity test carries one row of it.
CREATE TABLE lab_drug (
  drugid INTEGER PRIMARY KEY,
  drugcode VARCHAR(32) NOT NULL,
  drugname VARCHAR(128) NOT NULL,
  drugenname VARCHAR(128),
  potency VARCHAR(32),
  bloodconc VARCHAR(250),
  urineconc VARCHAR(250),
  usage1 VARCHAR(250), usage2 VARCHAR(250), usage3 VARCHAR(250)
);

CREATE TABLE lab_medresult (
  medresultid DECIMAL(15,0) PRIMARY KEY,
  resultid DECIMAL(15,0) NOT NULL,
  reportid DECIMAL(15,0) NOT NULL,
  germid INTEGER,
  drugid INTEGER NOT NULL,
  medresult VARCHAR(64),
  expertresult VARCHAR(64),
  mic VARCHAR(20),
  rad VARCHAR(20),
  medresult1 VARCHAR(64), medresult2 VARCHAR(64), medresult3 VARCHAR(64),
  medresult4 VARCHAR(255), medresult5 VARCHAR(255), medresult6 VARCHAR(255),
  resultflag VARCHAR(10),
  channel VARCHAR(64),
  medseq INTEGER,
  medseq1 INTEGER,
  druggroup VARCHAR(20),
  kb_r VARCHAR(50), kb_i VARCHAR(50), kb_s VARCHAR(50),
  mic_r VARCHAR(50), mic_s VARCHAR(50)
);
CREATE INDEX ix_lab_medresult_report ON lab_medresult (reportid);

-- Result pictures (histograms, scatter plots, microscope images).
-- graphcode names the instrument channel the picture came from.
CREATE TABLE lab_graph (
  graphid INTEGER PRIMARY KEY,
  reportid DECIMAL(15,0) NOT NULL,
  showorder INTEGER NOT NULL DEFAULT 0,
  graphname VARCHAR(64) NOT NULL,
  graphtype VARCHAR(10) NOT NULL,
  graphdesc VARCHAR(600),
  graphcode VARCHAR(20),
  content BLOB
);

-- Print signs of a report unit: the text printed for a result flag.
CREATE TABLE lab_report_sign (
  rptunitid INTEGER NOT NULL,
  resultflag VARCHAR(4) NOT NULL,
  printsign VARCHAR(20),
  PRIMARY KEY (rptunitid, resultflag)
);

-- Report styles (templates).
CREATE TABLE Lab_RptStyle (
  RptStyleID INTEGER PRIMARY KEY,
  Rptclass VARCHAR(20) NOT NULL,
  othertranstype VARCHAR(10),
  RptStyleName VARCHAR(100),
  RptStyleObject VARCHAR(255),
  rptcontentkind VARCHAR(10),
  lastmodifydt DATETIME,
  RptStyleContent BLOB
);

-- Style rules that a calling system picks by name.
CREATE TABLE lab_rptstylerule (
  rptstylerulename VARCHAR(64) NOT NULL,
  rptunitid INTEGER NOT NULL,
  use2linecount INTEGER NOT NULL DEFAULT 0,
  rptstyleid1 INTEGER NOT NULL DEFAULT 0,
  rptstyleid2 INTEGER NOT NULL DEFAULT 0,
  remark VARCHAR(200),
  PRIMARY KEY (rptstylerulename, rptunitid)
);

-- Print records.
CREATE TABLE lab_reportlog (
  Rpt_LogID INTEGER PRIMARY KEY,
  ReportID DECIMAL(15,0),
  RptUnitID INTEGER,
  SampleDate DATETIME,
  SampleNo VARCHAR(20),
  RptLogType VARCHAR(2),
  LOG_DATE DATETIME,
  ReportFlag INTEGER,
  LOG_User VARCHAR(64),
  Computer_Name VARCHAR(64),
  LOG_Content VARCHAR(255),
  mac_address VARCHAR(64)
);

CREATE TABLE SYS_SEQUENCE (
  SEQ_CODE VARCHAR(64) PRIMARY KEY,
  now_val INTEGER NOT NULL DEFAULT 0,
  is_loop INTEGER NOT NULL DEFAULT 0
);

-- Specimen requests and their labels.
CREATE TABLE lab_request (
  reqno VARCHAR(32) PRIMARY KEY,
  PatientID VARCHAR(32),
  PatName VARCHAR(64),
  Sex VARCHAR(4),
  Age VARCHAR(8),
  PatType VARCHAR(10),
  InPatNo VARCHAR(32),
  Dept VARCHAR(64),
  BedNo VARCHAR(16),
  Diagnosis VARCHAR(200),
  ReqDoctor VARCHAR(64),
  ReqTime DATETIME,
  Emergency CHAR(1) NOT NULL DEFAULT '0'
);

CREATE TABLE lab_reqlabel (
  barcode VARCHAR(32) PRIMARY KEY,
  reqno VARCHAR(32) NOT NULL,
  labelseq INTEGER NOT NULL,
  sampletype VARCHAR(32),
  tube VARCHAR(32),
  tubecolor VARCHAR(16),
  items VARCHAR(255),
  collectreq VARCHAR(128),
  workgroup VARCHAR(32),
  qrtext VARCHAR(512)
);

-- Blood bank: issues (出库) with their bags, and cross-matches (配血).
CREATE TABLE bld_issue (
  issueno VARCHAR(32) PRIMARY KEY,
  PatientID VARCHAR(32), PatName VARCHAR(64), Sex VARCHAR(4), Age VARCHAR(8),
  InPatNo VARCHAR(32), Dept VARCHAR(64), BedNo VARCHAR(16), Diagnosis VARCHAR(200),
  ABO VARCHAR(4), RhD VARCHAR(8),
  IssueTime DATETIME,
  TypeTester VARCHAR(32), Checker VARCHAR(32), Issuer VARCHAR(32),
  Operator VARCHAR(32), Matcher VARCHAR(32),
  Receiver VARCHAR(64),
  QRText VARCHAR(512),
  Remark VARCHAR(255)
);

CREATE TABLE bld_issuebag (
  issueno VARCHAR(32) NOT NULL,
  bagno VARCHAR(32) NOT NULL,
  seq INTEGER NOT NULL,
  product VARCHAR(64),
  volume DECIMAL(15,4),
  volunit VARCHAR(8),
  donorabo VARCHAR(4),
  donorrhd VARCHAR(8),
  collectdate DATETIME,
  expirydate DATETIME,
  PRIMARY KEY (issueno, bagno)
);

CREATE TABLE bld_match (
  matchno VARCHAR(32) PRIMARY KEY,
  issueno VARCHAR(32),
  PatientID VARCHAR(32), PatName VARCHAR(64), Sex VARCHAR(4), Age VARCHAR(8),
  InPatNo VARCHAR(32), Dept VARCHAR(64), BedNo VARCHAR(16), Diagnosis VARCHAR(200),
  ABO VARCHAR(4), RhD VARCHAR(8), AntibodyScreen VARCHAR(32),
  Method VARCHAR(64),
  MatchTime DATETIME,
  TypeTester VARCHAR(32), Checker VARCHAR(32), Matcher VARCHAR(32),
  QRText VARCHAR(512)
);

CREATE TABLE bld_matchbag (
  matchno VARCHAR(32) NOT NULL,
  bagno VARCHAR(32) NOT NULL,
  seq INTEGER NOT NULL,
  product VARCHAR(64),
  volume DECIMAL(15,4),
  volunit VARCHAR(8),
  donorabo VARCHAR(4),
  donorrhd VARCHAR(8),
  majorside VARCHAR(32),
  minorside VARCHAR(32),
  conclusion VARCHAR(32),
  PRIMARY KEY (matchno, bagno)
);
