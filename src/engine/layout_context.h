#pragma once
// What objects see while the layout prints them: the report variables, the
// datasets' current rows, the page and row numbers, pictures decoded once
// per report, and the notes objects leave for the report's log. One per
// layout pass.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/layout.h"
#include "engine/objects/object_kind.h"
#include "engine/template_expr.h"

namespace tarvex::engine {

//! Stands for the page count in texts until the count is known.
extern const std::string kTotalPagesMarker;

class RowContext final : public ExprContext, public DrawContext {
public:
    //! total_pages < 0: TOTALPAGES reads as kTotalPagesMarker, which the
    //! layout replaces once the count is known.
    RowContext(const LayoutInput& in, TextMeasurer& measurer, int total_pages);

    //! The page being filled (from 1) and the row of the data band (from 1; 0 outside).
    int page = 0;
    int line = 0;
    //! The object being printed, named in its notes.
    const TemplateObject* object = nullptr;

    //! A dataset that takes part in the report (visible and open); nullptr otherwise.
    data::Dataset* dataset(const std::string& name);
    //! Parsed once per pass.
    const Expression& expression(const std::string& text);
    //! The notes left so far, each naming its object.
    const std::vector<std::string>& notes() const { return notes_; }
    //! The pictures left out or read smaller so far, each once, in the order met.
    const std::vector<PictureNotice>& picture_notices() const { return picture_notices_; }

    // --- ExprContext ---
    std::optional<data::Value> variable(const std::string& name) override;
    std::optional<data::Value> field(const std::string& dataset, const std::string& field) override;
    int page_number() override { return page; }
    int total_pages() override { return total_; }
    std::optional<data::Value> deferred_total() override;
    int line_number() override { return line; }

    // --- DrawContext ---
    bool designing() const override { return false; }
    std::string text(const std::string& with_brackets) override;
    std::optional<data::Value> value(const std::string& expression) override;
    bool holds(const std::string& expression) override;
    std::optional<data::Value> field_value(const std::string& dataset, const std::string& field) override;
    bool for_each_row(const std::string& dataset, const std::function<bool()>& row) override;
    std::shared_ptr<const ImageData> embedded_picture(const void* owner, const data::Blob& bytes,
                                                      const std::string& key, const PictureUse& use) override;
    std::shared_ptr<const ImageData> field_picture(const std::string& dataset, const std::string& field,
                                                   const PictureUse& use) override;
    std::shared_ptr<const ImageData> file_picture(const std::string& path_expression, const PictureUse& use) override;
    TextMeasurer& measurer() override { return measurer_; }
    void note(const std::string& text) override;

private:
    void picture_notice(const std::string& source, std::string what, bool left_out);
    std::shared_ptr<const ImageData> no_picture(const std::string& source, const data::Blob& bytes);
    std::shared_ptr<const ImageData> drawable(std::shared_ptr<const ImageData> image, const std::string& source,
                                              const PictureUse& use);

    const LayoutInput& in_;
    TextMeasurer& measurer_;
    int total_;
    std::unordered_map<std::string, Expression> expressions_;
    std::map<const void*, std::shared_ptr<const ImageData>> embedded_;
    std::unordered_map<std::string, std::shared_ptr<const ImageData>> images_;
    std::unordered_map<std::string, std::string> unreadable_files_;  // by images_ key: why
    // Pictures decoded for a size in this pass: a band repeated on every
    // page or row asks the cache once. The entry holds its picture, so the
    // address it is found by stays that picture's.
    struct Decoded {
        std::shared_ptr<const ImageData> image;
        bool ok = true;
        std::string what;  // the notice, if any
    };
    std::map<std::tuple<const ImageData*, int, int>, Decoded> decoded_;
    std::vector<std::string> notes_;
    std::vector<PictureNotice> picture_notices_;
};

}  // namespace tarvex::engine
