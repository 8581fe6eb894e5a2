#pragma once
// Pictures: PNG, JPEG or BMP from a blob field of a report dataset, from a
// file whose path an expression gives, or stored in the template.
#include <string>

#include "engine/objects/object_kind.h"

namespace tarvex::engine {

//! Where a picture object takes its image from.
enum class PictureSource {
    Field,     //!< a blob field: `dataset` and `field`
    File,      //!< a file whose path is the value of `expression` (e.g. a report variable)
    Embedded,  //!< `bytes` stored in the template
};

class PictureObject final : public ObjectBodyOf<PictureObject> {
public:
    static constexpr std::string_view kKind = "picture";

    PictureSource source = PictureSource::Embedded;
    std::string dataset;     //!< report dataset of the blob field
    std::string field;       //!< blob field
    std::string expression;  //!< path expression (PictureSource::File)
    data::Blob bytes;        //!< embedded PNG, JPEG or BMP bytes
    bool keep_aspect = true;
    bool stretch = true;     //!< scale to the box; false: 96 dpi from the top-left
    Color fill = kNoColor;
    Frame frame;

    bool operator==(const PictureObject& o) const;

    const ObjectKind& kind() const override;
    void read(const FieldReader& in) override;
    void write(FieldWriter& out) const override;
    void expressions(std::vector<ExpressionUse>& out) const override;
    std::unique_ptr<ObjectPrint> print(const TemplateObject& object, DrawContext& context) const override;
};

const ObjectKind& picture_kind();

}  // namespace tarvex::engine
