// Template dialogs: their document form and the checks that name the place.
#include <gtest/gtest.h>

#include "engine/template.h"
#include "engine/template_stream.h"
#include "platform/error.h"
#include "../../support/expect_error.h"

using namespace tarvex;
using namespace tarvex::engine;

namespace {

// A dialog holding one control of each kind, shared by the round-trip test and the defaults test.
Dialog every_control() {
    Dialog d;
    d.name = "Dialog1";
    d.caption = "统计条件";
    // add takes the kind first but builds the control in the order name, kind, caption, value,
    // items, dataset, field. The dialogs built with braces below use that same order.
    const auto add = [&](ControlKind kind, std::string name, std::string caption, std::string value,
                         std::vector<std::string> items = {}, std::string dataset = {}, std::string field = {}) {
        d.controls.push_back({std::move(name), kind, std::move(caption), std::move(value), std::move(items),
                              std::move(dataset), std::move(field)});
    };
    add(ControlKind::Label, "", "请选择统计条件", "");
    add(ControlKind::Edit, "备注", "备注", "复查");
    add(ControlKind::Memo, "说明", "说明", "第一行\n第二行");
    add(ControlKind::Check, "加急", "加急", "1");
    add(ControlKind::Radio, "性别", "性别", "女", {"男", "女"});
    // The combo takes its items from a dataset and field, so it lists none of its own.
    add(ControlKind::Combo, "科室", "科室", "", {}, "db_dept", "名称");
    add(ControlKind::List, "项目", "项目", "血常规", {"血常规", "尿常规"});
    add(ControlKind::Date, "开始日期", "开始日期", "2026-12-01");
    add(ControlKind::Ok, "", "确定", "");
    add(ControlKind::Cancel, "", "放弃", "");
    return d;
}

}  // namespace

TEST(TemplateDialogs, RoundTripThroughSaveAndLoad) {
    Template t = Template::make_new();
    // Dialog2 holds a single date control with an empty value.
    t.dialogs = {every_control(), Dialog{"Dialog2", "", {{"结束日期", ControlKind::Date, "结束", "", {}, "", ""}}}};
    const Template back = template_from_stream(template_to_stream(t));
    ASSERT_EQ(back.dialogs.size(), 2u);
    EXPECT_EQ(back.dialogs[0], t.dialogs[0]);
    EXPECT_EQ(back.dialogs[1], t.dialogs[1]);
    // A template without dialogs writes none and reads none.
    EXPECT_EQ(template_to_json(Template::make_new()).find("dialogs"), std::string::npos);
    EXPECT_TRUE(template_from_stream(template_to_stream(Template::make_new())).dialogs.empty());
    // A hand-written dialog needs only what it uses.
    const Template hand = template_from_json(R"({"dialogs": [{"controls": [{"kind": "check", "name": "x"}]}]})");
    ASSERT_EQ(hand.dialogs.at(0).controls.size(), 1u);
    EXPECT_EQ(hand.dialogs[0].controls[0].kind, ControlKind::Check);
    EXPECT_EQ(hand.dialogs[0].controls[0].value, "");
}

TEST(TemplateDialogs, BadDialogsNameThePlace) {
    // Each bad JSON and a part of the message it must raise. MessageHas matches a substring, so
    // most rows check a path such as dialogs[0].controls[0] together with the wording.
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"dialogs": {}})", "dialogs: a list is expected"},
        {R"({"dialogs": [{"caption": 3}]})", "dialogs[0].caption: a text is expected"},
        {R"({"dialogs": [{"controls": [{"name": "a"}]}]})", "dialogs[0].controls[0]: the control has no kind"},
        {R"({"dialogs": [{"controls": [{"kind": "slider", "name": "a"}]}]})",
         "dialogs[0].controls[0].kind: one of label, edit"},
        {R"({"dialogs": [{"controls": [{"kind": "edit"}]}]})", "controls[0]: a control with a value needs a name"},
        {R"({"dialogs": [{"controls": [{"kind": "memo", "name": "  "}]}]})", "a control with a value needs a name"},
        {R"({"dialogs": [{"controls": [{"kind": "edit", "name": "a"}, {"kind": "edit", "name": "A"}]}]})",
         "dialogs[0].controls[1].name: control name \"A\" is used twice"},
        {R"({"dialogs": [{"controls": [{"kind": "edit", "name": "a"}]}, {"controls": [{"kind": "date", "name": "a"}]}]})",
         "dialogs[1].controls[0].name: control name \"a\" is used twice"},
        {R"({"dialogs": [{"controls": [{"kind": "combo", "name": "a", "items": ["x", 2]}]}]})",
         "controls[0].items[1]: a text is expected"},
        {R"({"dialogs": [{"controls": [{"kind": "list", "name": "a", "dataset": "db_pat"}]}]})",
         "items from a dataset need \"dataset\" and \"field\""},
        {R"({"dialogs": [{"controls": [{"kind": "date", "name": "a", "value": "2026-02-30"}]}]})",
         "controls[0].value: a date as yyyy-MM-dd is expected"},
        {R"({"dialogs": [{"controls": [{"kind": "date", "name": "a", "value": "1/2/2026"}]}]})",
         "a date as yyyy-MM-dd is expected"},
    };
    // Names clash regardless of letter case and across dialogs: "a" then "A" fails, and "a" in a
    // second dialog clashes with the first. A name of blanks only counts as no name. A date must
    // be a real calendar day as well as written as yyyy-MM-dd.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_ERROR(template_from_json(c.json), test::MessageHas(c.message));
    }
    // Labels and buttons set no variable: they need no name, and share none.
    EXPECT_NO_THROW(template_from_json(
        R"({"dialogs": [{"controls": [{"kind": "label"}, {"kind": "ok"}, {"kind": "cancel"}, {"kind": "label"}]}]})"));
}

TEST(TemplateDialogs, DefaultsAsNoWindowChangesThem) {
    // Only controls that set a variable get an entry, so the label and both buttons are absent.
    // Each entry is the control's own value as written, an empty combo included.
    const DialogValues values = dialog_defaults(every_control(), "2026-12-13");
    const DialogValues expected = {{"备注", "复查"}, {"说明", "第一行\n第二行"}, {"加急", "1"},  {"性别", "女"},
                                   {"科室", ""},     {"项目", "血常规"},        {"开始日期", "2026-12-01"}};
    EXPECT_EQ(values, expected);
    // A radio group has a button chosen, a date edit the day the report runs;
    // a check box is checked by "1" or "true" only.
    const Dialog bare{"", "", {{"r", ControlKind::Radio, "", "", {"甲", "乙"}, "", ""},
                               {"d", ControlKind::Date, "", "", {}, "", ""},
                               {"c1", ControlKind::Check, "", " TRUE ", {}, "", ""},
                               {"c2", ControlKind::Check, "", "yes", {}, "", ""}}};
    EXPECT_EQ(dialog_defaults(bare, "2026-12-13"),
              (DialogValues{{"r", "甲"}, {"d", "2026-12-13"}, {"c1", "1"}, {"c2", "0"}}));
}
