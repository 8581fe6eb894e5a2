#pragma once
// The laboratory tables the data tests read and write, with a few rows:
// results and their sensitivities, a report, its log and the stored styles;
// and a table `t` holding a value of every kind.
namespace tarvex::data::testing {

inline constexpr char kLabTables[] = R"SQL(
create table lab_result(
  结果ID decimal(15,0) primary key, 报告单号 decimal(15,0), 项目ID integer, 名称 varchar(128),
  标志 varchar(2), 参考范围 varchar(512), 单位 varchar(20), 分组序号 integer, 数值结果 decimal(15,4),
  报告单ID integer);
insert into lab_result values
  (1, 1001, 12, '白细胞', 'H', '3.5-9.5', '10^9/L', 1, 10.25, 7),
  (2, 1001, 13, '红细胞', 'L', 'M:4.3-5.8|F:3.8-5.1', '10^12/L', 1, 3.1, 7),
  (3, 1001, 14, '血红蛋白', 'M', '130-175', 'g/L', 2, 140, 8),
  (4, 1002, 12, '白细胞', NULL, NULL, NULL, 1, NULL, 9);
create table med(结果ID decimal(15,0), 药敏名称 varchar(128), 项目id integer);
insert into med values (1, '青霉素', 12), (1, '$$$', 12), (2, 'Ampicillin', 13);
create table lab_report(reportid integer primary key, Print_Count integer, exprint_count integer,
  LastPrint_DT datetime, RptUnitID integer, SampleNo varchar(20));
insert into lab_report values (1001, NULL, 2, NULL, 5, 'S1');
create table lab_reportlog(Rpt_LogID integer primary key, ReportID integer, LOG_Content text, LOG_DATE datetime);
create table Lab_RptStyle(RptStyleID integer primary key, Rptclass text, RptStyleName text,
  rptcontentkind text, lastmodifydt datetime, RptStyleContent blob);
)SQL";

inline constexpr char kValuesTable[] = R"SQL(
create table t(id integer primary key, 名称 varchar(64), amount decimal(15,4), picture blob, at datetime);
insert into t values (1, '白细胞', 10.25, x'00FF10', '2024-05-01 08:30:00');
)SQL";

}  // namespace tarvex::data::testing
