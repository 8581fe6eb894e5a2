#pragma once
// Amounts in Chinese capital numerals (壹万贰仟叁佰肆拾伍元陆角柒分): the value of
// an expression written as payment instruments are filled in
// (money_words.h), set like a text object.
#include <string>

#include "engine/objects/text.h"

namespace tarvex::engine {

class MoneyObject final : public ObjectBodyOf<MoneyObject>, public TextLook {
public:
    static constexpr std::string_view kKind = "money";

    //! An expression without brackets: a field (db_pat."金额"), a variable,
    //! a number or a sum. Blank prints nothing.
    std::string value;
    std::string prefix;           //!< written first ("人民币")
    bool yuan_as_circle = false;  //!< 圆 instead of 元
    bool whole_as_zheng = false;  //!< 正 instead of 整

    bool operator==(const MoneyObject& o) const;

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& money_kind();

}  // namespace tarvex::engine
