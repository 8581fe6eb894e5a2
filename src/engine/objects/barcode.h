#pragma once
// Barcodes: Code 128 (with the data as text under the bars) and QR symbols,
// of data with expressions in square brackets.
#include <string>

#include "engine/objects/object_kind.h"

namespace tarvex::engine {

enum class BarcodeType { Code128, QR };

class BarcodeObject final : public ObjectBodyOf<BarcodeObject> {
public:
    static constexpr std::string_view kKind = "barcode";

    BarcodeType type = BarcodeType::Code128;
    //! Data with embedded expressions, like a text object: "[db_pat."条码号"]".
    std::string data;
    bool show_text = true;  //!< Code 128: human-readable text under the bars
    Font font;              //!< of that text
    Color color = kBlack;   //!< bars and dark modules
    //! What hosts set as "fillcolor"; a barcode draws no background, so it
    //! is neither drawn nor saved.
    Color fill = kNoColor;

    bool operator==(const BarcodeObject& o) const {
        return type == o.type && data == o.data && show_text == o.show_text && font == o.font && color == o.color &&
               fill == o.fill;
    }

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& barcode_kind();

}  // namespace tarvex::engine
