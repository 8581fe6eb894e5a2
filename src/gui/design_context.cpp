/*
 * Gives the design canvas its picture and text-measuring services: picture bytes embedded in the
 * template become image data tagged with their key, other bytes give no picture, and text is
 * measured by the engine's default measurer.
 */
#include "gui/design_context.h"

#include "engine/text_measure.h"

namespace tarvex::gui {

std::shared_ptr<const engine::ImageData> DesignContext::embedded_picture(const void*, const data::Blob& bytes,
                                                                         const std::string& key,
                                                                         const engine::PictureUse&) {
    if (!engine::is_picture_bytes(bytes)) return nullptr;
    return std::make_shared<const engine::ImageData>(engine::ImageData{bytes, key});
}

engine::TextMeasurer& DesignContext::measurer() { return engine::default_text_measurer(); }

}  // namespace tarvex::gui
