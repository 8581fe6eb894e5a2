#pragma once
// What objects see on the designer's canvas: the template as written. Texts
// come back with their expressions in brackets, no expression is evaluated,
// conditions do not hold and there are no rows, so each kind draws its own
// look with its data shown as written (or a sample where a value must be
// drawn). Embedded pictures show; pictures from data show a placeholder.
#include "engine/objects/object_kind.h"

namespace tarvex::gui {

class DesignContext final : public engine::DrawContext {
public:
    bool designing() const override { return true; }
    std::string text(const std::string& with_brackets) override { return with_brackets; }
    std::optional<data::Value> value(const std::string&) override { return std::nullopt; }
    bool holds(const std::string&) override { return false; }
    std::optional<data::Value> field_value(const std::string&, const std::string&) override { return std::nullopt; }
    bool for_each_row(const std::string&, const std::function<bool()>&) override { return false; }
    std::shared_ptr<const engine::ImageData> embedded_picture(const void*, const data::Blob& bytes,
                                                              const std::string& key,
                                                              const engine::PictureUse&) override;
    std::shared_ptr<const engine::ImageData> field_picture(const std::string&, const std::string&,
                                                           const engine::PictureUse&) override {
        return nullptr;
    }
    std::shared_ptr<const engine::ImageData> file_picture(const std::string&, const engine::PictureUse&) override {
        return nullptr;
    }
    engine::TextMeasurer& measurer() override;
    void note(const std::string&) override {}
};

}  // namespace tarvex::gui
