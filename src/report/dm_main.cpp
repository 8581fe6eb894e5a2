// The data module as a whole: its components as templates and jobs expect
// them, the creation defaults, and the services that belong to no job.
#include <utility>

#include "report/dm_main.h"

namespace tarvex::report {
namespace {

using data::FieldDef;

// Only aq_sign1 uses this constant. The other signature queries set the same statement with
// different whitespace.
const char* const kSignSql = "select  signname  as 签名 from   SECUSER  where userno =:usr and  signname  is not null";

// Fields the result and sensitivity lists share, up to 顺序; only the width of
// 标志 differs between them.
std::vector<FieldDef> result_fields(int flag_width) {
    // These are 35 fields, in this order. 分组序号 and 项目ID are the columns that the grouped
    // lab-report run filters on.
    return {
        FieldDef::decimal("结果ID", 15, 0),
        FieldDef::decimal("报告单号", 15, 0),
        FieldDef::integer("报告单元ID"),
        FieldDef::text("项目编号", 32),
        FieldDef::integer("项目ID"),
        FieldDef::decimal("数值结果", 15, 4),
        FieldDef::text("文字结果", 255),
        FieldDef::text("文字描述", 8000),
        FieldDef::text("结果1", 64),
        FieldDef::text("结果2", 64),
        FieldDef::text("结果3", 64),
        FieldDef::text("结果4", 255),
        FieldDef::text("结果5", 255),
        FieldDef::text("标志", flag_width),
        FieldDef::fixed_text("危急值标志", 1),
        FieldDef::text("结果单位", 40),
        FieldDef::text("参考范围", 512),
        FieldDef::fixed_text("复查标志", 1),
        FieldDef::text("复查前结果", 255),
        FieldDef::text("项目代号", 32),
        FieldDef::text("名称", 128),
        FieldDef::text("英文缩写", 32),
        FieldDef::text("英文名称", 255),
        FieldDef::text("报告代号", 32),
        FieldDef::text("单位", 20),
        FieldDef::text("接口代号1", 32),
        FieldDef::text("接口代号2", 32),
        FieldDef::text("临床意义", 4095),
        FieldDef::text("项目类别", 64),
        FieldDef::text("测试方法", 64),
        FieldDef::fixed_text("细菌标志", 1),
        FieldDef::integer("序号"),
        FieldDef::integer("分组序号"),
        FieldDef::integer("报告单ID"),
        FieldDef::integer("顺序"),
    };
}

// The result rows of a lab report; the calculated fields are filled by the
// result handlers (reference-range columns, colour, unit).
std::vector<FieldDef> detail_fields(bool with_instrument) {
    // The flag width is 2. After the shared fields come the calculated 分割线, 参考值1 to 9 (参考值4 is 20
    // wide, the rest 50), 结果颜色, 参考值10 to 15 and 单位1. With the instrument column that makes 54
    // fields; without it, 53.
    std::vector<FieldDef> f = result_fields(2);
    f.push_back(FieldDef::text("分割线", 20).calc());
    for (int i = 1; i <= 9; ++i)
        f.push_back(FieldDef::text("参考值" + std::to_string(i), i == 4 ? 20 : 50).calc());
    f.push_back(FieldDef::integer("结果颜色").calc());
    for (int i = 10; i <= 15; ++i) f.push_back(FieldDef::text("参考值" + std::to_string(i), 50).calc());
    f.push_back(FieldDef::text("单位1", 20).calc());
    // 仪器 is a data column, not a calculated one. aq_results is declared without it.
    if (with_instrument) f.push_back(FieldDef::text("仪器", 60));
    return f;
}

// Germ and drug-sensitivity rows.
std::vector<FieldDef> med_fields(int flag_width, int result_flag_width) {
    // The 39 germ and sensitivity fields follow the 35 shared ones, 74 in all. The two widths
    // differ per dataset: aq_med uses 4 and 10, aq_resultmed uses 2 and 2.
    std::vector<FieldDef> f = result_fields(flag_width);
    std::vector<FieldDef> more = {
        FieldDef::decimal("结果id_1", 15, 0),
        FieldDef::integer("细菌ID"),
        FieldDef::text("细菌代号", 32),
        FieldDef::decimal("药敏结果ID", 15, 0),
        FieldDef::integer("药敏id"),
        FieldDef::text("药敏结果", 64),
        FieldDef::text("药敏代号", 32),
        FieldDef::text("专家结果", 64),
        FieldDef::text("MIC", 20),
        FieldDef::text("RAD", 20),
        FieldDef::text("药敏结果1", 64),
        FieldDef::text("药敏结果2", 64),
        FieldDef::text("药敏结果3", 64),
        FieldDef::text("药敏结果4", 255),
        FieldDef::text("药敏结果5", 255),
        FieldDef::text("药敏结果6", 255),
        FieldDef::text("结果标志", result_flag_width),
        FieldDef::text("通道号", 64),
        FieldDef::integer("药敏序号"),
        FieldDef::decimal("报告单号_1", 15, 0),
        FieldDef::text("药敏名称", 128),
        FieldDef::text("药敏英文", 128),
        FieldDef::text("药敏浓度", 32),
        FieldDef::text("血药浓度", 250),
        FieldDef::text("尿药浓度", 250),
        FieldDef::text("用法1", 250),
        FieldDef::text("用法2", 250),
        FieldDef::text("用法3", 250),
        FieldDef::text("KB法耐药范围", 50),
        FieldDef::text("KB法中介范围", 50),
        FieldDef::text("KB法敏感范围", 50),
        FieldDef::text("MIC法耐药范围", 50),
        FieldDef::text("MIC法敏感范围", 50),
        FieldDef::text("药敏组", 20),
    };
    for (int i = 1; i <= 5; ++i) more.push_back(FieldDef::text("细菌结果" + std::to_string(i), 64));
    // The extra fields are appended, so the shared fields keep their positions.
    f.insert(f.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return f;
}

// 21 picture slots: name and picture pairs first, then the descriptions.
std::vector<FieldDef> piclist_fields() {
    // Slots run from 0 to 20: 42 name and picture fields, then 21 descriptions of width 600, 63
    // fields in all.
    std::vector<FieldDef> f;
    for (int k = 0; k <= 20; ++k) {
        f.push_back(FieldDef::text("图片" + std::to_string(k) + "名称", 20));
        f.push_back(FieldDef::blob("图片" + std::to_string(k)));
    }
    for (int k = 0; k <= 20; ++k) f.push_back(FieldDef::text("图片" + std::to_string(k) + "描述", 600));
    return f;
}

// The report datasets in the order they are bound: templates find each
// dataset of the module under its name.
template <auto Member>
data::Dataset* member_of(Tdmd_main& dm) {
    // A non-type template parameter turns each data member into a plain function. This lets the
    // table be constexpr while still reaching the dataset of whichever module instance is passed.
    return &(dm.*Member);
}
struct ReportDataSet {
    const char* name;
    data::Dataset* (*dataset)(Tdmd_main&);
};
// There are 22 entries, used by CreateComponents, ReportDataSetNames and HideAllReportDataSets.
// sign_rechkman maps to aq_sign3 and sign_releaseman to aq_sign4, matching the 复审者 and 发布者 columns
// that the jobs open them with.
constexpr ReportDataSet kReportDataSets[] = {
    {"db_pat", member_of<&Tdmd_main::aq_main>},
    {"db_detail", member_of<&Tdmd_main::aq_detail>},
    {"db_med", member_of<&Tdmd_main::aq_med>},
    {"db_pic", member_of<&Tdmd_main::aq_pic>},
    {"db_result", member_of<&Tdmd_main::aq_result>},
    {"db_piclist", member_of<&Tdmd_main::ds_piclist>},
    {"DB_REPORTLIST", member_of<&Tdmd_main::ds_reportlist>},
    {"db_qr", member_of<&Tdmd_main::ads_qr>},
    {"db_blood", member_of<&Tdmd_main::AQ_blood>},
    {"db_match", member_of<&Tdmd_main::aq_match>},
    {"db_reqinfo", member_of<&Tdmd_main::aq_req>},
    {"db_appdata", member_of<&Tdmd_main::aq_reqlist>},
    {"sign_testman", member_of<&Tdmd_main::aq_sign1>},
    {"sign_checkman", member_of<&Tdmd_main::aq_sign2>},
    {"sign_rechkman", member_of<&Tdmd_main::aq_sign3>},
    {"sign_releaseman", member_of<&Tdmd_main::aq_sign4>},
    {"sign5", member_of<&Tdmd_main::aq_sign5>},
    {"RDB_CUSTOMDT1", member_of<&Tdmd_main::aq_custom1>},
    {"RDB_CUSTOMDT2", member_of<&Tdmd_main::aq_custom2>},
    {"RDB_CUSTOMDT3", member_of<&Tdmd_main::aq_custom3>},
    {"RDB_CUSTOMDT4", member_of<&Tdmd_main::aq_custom4>},
    {"RDB_CUSTOMDT5", member_of<&Tdmd_main::aq_custom5>},
};

// Preview buttons of the report component (bit positions of Report).
constexpr std::uint32_t kZoom = 1u << 0, kSave = 1u << 2, kFind = 1u << 4, kPageSetup = 1u << 5,
                        kExit = 1u << 6, kSaveToXls = 1u << 8, kExport = 1u << 9;

}  // namespace

// Every query is bound to con_main. The piclist, report-list and QR datasets are declared with
// their fields here.
Tdmd_main::Tdmd_main()
    : aq_main("aq_main", &con_main),
      aq_detail("aq_detail", &con_main),
      aq_med("aq_med", &con_main),
      aq_pic("aq_pic", &con_main),
      aq_result("aq_result", &con_main),
      aq_list("aq_list", &con_main),
      aq_resultflag("aq_resultflag", &con_main),
      aq_sign1("aq_sign1", &con_main),
      aq_sign2("aq_sign2", &con_main),
      aq_sign3("aq_sign3", &con_main),
      aq_sign4("aq_sign4", &con_main),
      aq_sign5("aq_sign5", &con_main),
      aq_reportparm("aq_reportparm", &con_main),
      aq_report("aq_report", &con_main),
      aq_opt("aq_opt", &con_main),
      aq_sysopt("aq_sysopt", &con_main),
      aq_items("aq_items", &con_main),
      aq_ru("aq_ru", &con_main),
      AQ_blood("AQ_blood", &con_main),
      aq_match("aq_match", &con_main),
      aq_req("aq_req", &con_main),
      aq_reqlist("aq_reqlist", &con_main),
      aq_custom1("aq_custom1", &con_main),
      aq_custom2("aq_custom2", &con_main),
      aq_custom3("aq_custom3", &con_main),
      aq_custom4("aq_custom4", &con_main),
      aq_custom5("aq_custom5", &con_main),
      aq_xml("aq_xml", &con_main),
      aq_temp("aq_temp", &con_main),
      aq_temp1("aq_temp1", &con_main),
      aq_results("aq_results", &con_main),
      aq_resultmed("aq_resultmed", &con_main),
      aq_rptinfo("aq_rptinfo", &con_main),
      aq_reportlist("aq_reportlist", &con_main),
      ds_piclist("ds_piclist", piclist_fields()),
      ds_reportlist("ds_reportlist", {FieldDef::integer("reportid"), FieldDef::blob("report")}),
      ads_qr("ads_qr", {FieldDef::blob("二维码")}) {
    // Components, fields, handlers and dataset bindings are set up first. DataModuleCreate then
    // resets the page settings and closes the connection.
    CreateComponents();
    DataModuleCreate();
}

Tdmd_main::~Tdmd_main() = default;

void Tdmd_main::CreateComponents() {
    // Statements fixed for the life of the module; the queries without one
    // receive theirs from the job that uses them.
    aq_pic.set_sql("select  *  from vw_Graph (nolock) where 报告单号 =:id order by 显示顺序,图形ID");
    // :rptid receives the report unit ID, which ReadLabReport passes through OpenQueryWithParam.
    aq_resultflag.set_sql("select printsign,resultflag  from lab_report_sign  where rptunitid = :rptid");
    aq_sign1.set_sql(kSignSql);
    aq_sign2.set_sql("select  signname  as 签名 from   SECUSER  where  userno =:usr  and  signname  is not null\n");
    aq_sign3.set_sql("select  signname  as 签名 from   SECUSER  where  userno =:usr  and  signname  is not null\n");
    aq_sign4.set_sql("select  signname  as 签名 from   SECUSER  where userno =:usr  and  signname  is not null\n\n");
    aq_sign5.set_sql("select  signname  as 签名 from   SECUSER  where userno =:usr  and  signname  is not null\n\n");
    aq_reportparm.set_sql("select  *  from  Lab_RptStyle  where  RptStyleID =:id  order  by RptStyleID");
    aq_report.set_sql("select  *  from  Lab_RptStyle  order  by RptStyleID");
    aq_opt.set_sql("select *  from lab_option where objectid = :obj and objecttype = :sys and  optioncode =:key");
    aq_sysopt.set_sql("select  optionvalue,sysno ,optioncode     from secoption where sysno =:sys  and optioncode =:code");
    aq_items.set_sql(
        "select  a.rpt_itemcode  from lab_rptitem a ,Lab_RptUnit_Item b where  a.rpt_itemid = "
        "b.rpt_itemid and b.RptUnitID =:rptid");
    // This is the same statement as the lab report's result rows.
    aq_results.set_sql("select  *  from  vw_result  where 报告单号 =:id order by  序号");
    aq_rptinfo.set_sql("select   *  from  vw_report where  报告单号 =:id");
    aq_reportlist.set_sql("select   *  from  vw_report where  报告单号 =:id");

    // Caller statements and blood-bank procedure calls go out as written: a
    // colon in them is no parameter.
    for (data::Query* q : {&AQ_blood, &aq_match, &aq_custom1, &aq_custom2, &aq_custom3, &aq_custom4,
                           &aq_custom5})
        q->set_param_check(false);

    // Declared fields; the calculation and display handlers are attached by
    // the result-flag code (set_calc_handler / set_display_handler).
    aq_detail.set_fields(detail_fields(true));
    // The flag widths here (4 and 10) differ from aq_resultmed's (2 and 2).
    aq_med.set_fields(med_fields(4, 10));
    {
        std::vector<FieldDef> f = detail_fields(false);
        // aq_results and aq_resultmed get extra calculated fields on top of the shared
        // declarations.
        f.push_back(FieldDef::integer("id").calc());
        f.push_back(FieldDef::integer("选择").calc());
        aq_results.set_fields(std::move(f));
    }
    {
        std::vector<FieldDef> f = med_fields(2, 2);
        f.push_back(FieldDef::integer("ID").calc());
        aq_resultmed.set_fields(std::move(f));
    }
    // The handlers are attached after every field is declared, since they fill the calculated
    // fields.
    AttachResultFieldHandlers();
    AttachDesignerHandlers();

    // Each of the 22 datasets is added and made visible. Each job hides them all through
    // HideAllReportDataSets and then shows its own.
    for (const ReportDataSet& d : kReportDataSets) {
        rm_report.add_dataset(d.name, d.dataset(*this));
        rm_report.set_dataset_visible(d.name, true);
    }
    rm_report.set_main_dataset("db_pat");
    rm_report.set_initial_zoom(engine::Report::Zoom::Default);
    // These are the same seven bits that PrintLabReport sets for a single run.
    rm_report.set_preview_buttons(kZoom | kSave | kFind | kPageSetup | kExit | kSaveToXls | kExport);
    rm_report.set_print_dialog(false);
}

// The list is built once, on the first call, from the table, and keeps its order. Initialising the
// function-local static is thread-safe under C++11.
const std::vector<std::string>& Tdmd_main::ReportDataSetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const ReportDataSet& d : kReportDataSets) all.emplace_back(d.name);
        return all;
    }();
    return names;
}

void Tdmd_main::DataModuleCreate() {
    // No paper, margins or orientation of the host's: every template keeps
    // its own, in portrait unless it says otherwise.
    page_ = PageSettings{};
    // The connection starts closed. Each job calls ConnectDatabase when con_main is not connected.
    con_main.close();
}

// Does nothing and always answers 0.
int Tdmd_main::Uninitialize() { return 0; }

int Tdmd_main::HideAllReportDataSets() {
    // db_qr keeps its visibility and its picture: a merged template shows the
    // QR code of the reports its job has just read. The jobs that draw none
    // of their own start with ClearQrCode.
    for (const std::string& name : ReportDataSetNames())
        if (name != "db_qr") rm_report.set_dataset_visible(name, false);
    // Every job that starts here also has the print dialog switched off again.
    rm_report.set_print_dialog(false);
    return 0;
}

// Any exception, of any type, answers the empty text, so a failing expression and an empty result
// look the same to the caller.
std::string Tdmd_main::CalcReportExpression(const std::string& expression) {
    try {
        return rm_report.calc(expression).to_text();
    } catch (...) {
        return {};
    }
}

}  // namespace tarvex::report
