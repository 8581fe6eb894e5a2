// System options (secoption) and object options (lab_option), read at every
// use outside a job; inside one (JobOptionsScope) each is read once, and a
// changed option takes effect at the next job. Database errors are
// left to the calling job, which answers its own failure code.
#include "report/dm_main.h"

#include "platform/error.h"

namespace tarvex::report {

using data::Value;

namespace {

// The cache key is the kind letter followed by each part, each preceded by a NUL byte: 'S', "LIS",
// "A1" gives "S\0LIS\0A1". The separators keep ("AB","C") apart from ("A","BC"), and the 'S' and
// 'U' letters keep system and object options apart in the one map.
std::string option_key(char kind, std::initializer_list<const std::string*> parts) {
    std::string key(1, kind);
    for (const std::string* p : parts) key.append(1, '\0').append(*p);
    return key;
}

}  // namespace

// Answers nullopt when the table has no row for the pair, which is distinct from a stored empty
// value.
std::optional<std::string> Tdmd_main::ReadSysOption(const std::string& sys_no, const std::string& option_code) {
    const std::string key = option_key('S', {&sys_no, &option_code});
    if (job_options_depth_ > 0) {
        // Inside a job, a cached nullopt is returned as well, so an option found missing is not
        // queried again in that job.
        if (auto it = job_options_.find(key); it != job_options_.end()) return it->second;
    }
    std::optional<std::string> result;
    aq_sysopt.close();
    aq_sysopt.set_connection(&con_main);
    aq_sysopt.set_param("sys", Value::text(sys_no));
    aq_sysopt.set_param("code", Value::text(option_code));
    aq_sysopt.open();
    if (!aq_sysopt.is_empty()) result = aq_sysopt.field("optionvalue").to_text();
    // Every outcome is cached inside a job, including a missing row.
    if (job_options_depth_ > 0) job_options_[key] = result;
    return result;
}

// A missing option reads as the text "NULLVALUE", so a stored value equal to that text looks the
// same to callers.
std::string Tdmd_main::GetSysOption(const std::string& sys_no, const std::string& option_code) {
    return ReadSysOption(sys_no, option_code).value_or("NULLVALUE");
}

std::string Tdmd_main::GetSysOptionOrDefault(const std::string& sys_no, const std::string& option_code,
                                             const std::string& option_name,
                                             const std::string& default_value) {
    std::optional<std::string> stored = ReadSysOption(sys_no, option_code);
    // ReadSysOption leaves its query open; it is closed here before SaveSysOption uses other
    // queries.
    aq_sysopt.close();
    if (stored) return *stored;
    // The default is stored as both the value and the default, with the type "全局" and the option
    // name as its description.
    SaveSysOption(sys_no, option_code, option_name, "全局", default_value, default_value, option_name);
    // Without this, the nullopt that ReadSysOption cached would make later reads in the same job
    // see the option as missing again.
    if (job_options_depth_ > 0) job_options_[option_key('S', {&sys_no, &option_code})] = default_value;
    return default_value;
}

// Always returns an empty string, and leaves the job cache alone, so an option changed inside a
// job keeps its cached value until the job ends.
std::string Tdmd_main::SaveSysOption(const std::string& sys_no, const std::string& option_code,
                                     const std::string& option_name, const std::string& option_type,
                                     const std::string& option_value, const std::string& default_value,
                                     const std::string& description) {
    const std::vector<data::Param> key = {{"sys", Value::text(sys_no)}, {"code", Value::text(option_code)}};
    aq_temp.close();
    const int rows = OpenSql(aq_temp, "获取参数",
                             "select  * from SecOption  where  Sysno =:sys and  OptionCode =:code", key);
    // A negative row count from OpenSql means the lookup failed, which is distinct from zero rows
    // meaning no such option.
    if (rows < 0) throw Error("系统参数" + sys_no + "/" + option_code + "读取失败");

    // Every column is written, on an existing row too. The row is written
    // with a statement of its own (the lookup's rows are not editable).
    std::vector<data::Param> values = {
        {"sysno", Value::text(sys_no)},          {"optioncode", Value::text(option_code)},
        {"optionname", Value::text(option_name)}, {"optiontype", Value::text(option_type)},
        {"description", Value::text(description)}, {"optionvalue", Value::text(option_value)},
        {"defaultvalue", Value::text(default_value)},
    };
    aq_temp.close();
    aq_temp.set_connection(&con_main);
    if (rows > 0) {
        aq_temp.set_sql(
            "update SecOption set SYSNO =:sysno, optioncode =:optioncode, optionname =:optionname, "
            "optiontype =:optiontype, description =:description, optionvalue =:optionvalue, "
            "defaultvalue =:defaultvalue, securityflag ='U' where Sysno =:sys and OptionCode =:code");
        // Only the update binds sys and code, for its where clause; the insert takes the key from
        // sysno and optioncode.
        values.insert(values.end(), key.begin(), key.end());
    } else {
        aq_temp.set_sql(
            "insert into SecOption (SYSNO, optioncode, optionname, optiontype, description, "
            "optionvalue, defaultvalue, securityflag) values (:sysno, :optioncode, :optionname, "
            ":optiontype, :description, :optionvalue, :defaultvalue, 'U')");
    }
    for (const data::Param& p : values) aq_temp.set_param(p.name, p.value);
    aq_temp.execute();
    aq_temp.close();
    return {};
}

// A missing row and a stored empty value both give "" and are cached alike.
std::string Tdmd_main::GetUnitOption(const std::string& object_id, const std::string& option_code,
                                     const std::string& object_type) {
    const std::string key = option_key('U', {&object_id, &object_type, &option_code});
    if (job_options_depth_ > 0) {
        if (auto it = job_options_.find(key); it != job_options_.end()) return it->second.value_or("");
    }
    std::string result;
    aq_opt.close();
    aq_opt.set_connection(&con_main);
    aq_opt.set_param("obj", Value::text(object_id));
    aq_opt.set_param("sys", Value::text(object_type));
    aq_opt.set_param("key", Value::text(option_code));
    aq_opt.open();
    if (!aq_opt.is_empty()) {
        // When several rows match, only the first one's value is used.
        aq_opt.first();
        result = aq_opt.field("optionvalue").to_text();
    }
    if (job_options_depth_ > 0) job_options_[key] = result;
    return result;
}

}  // namespace tarvex::report
