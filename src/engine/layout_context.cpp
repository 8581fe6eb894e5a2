#include "engine/layout_context.h"

#include <fstream>
#include <iterator>

#include "data/field.h"
#include "engine/report.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace tarvex::engine {

const std::string kTotalPagesMarker = "\x1ETOTALPAGES\x1E";

namespace {

data::Value current_text(data::Dataset& ds, int idx) {
    if (ds.eof() || ds.record_number() == 0) return data::Value();
    return data::Value::text(ds.display_text(idx));
}

// Puts a dataset back on the row it was on: there is no seek, so it walks
// from the first row.
void restore_row(data::Dataset& ds, bool was_eof, int was_row) {
    ds.first();
    if (was_eof) {
        while (!ds.eof()) ds.next();
        return;
    }
    while (!ds.eof() && ds.record_number() < was_row) ds.next();
}

}  // namespace

RowContext::RowContext(const LayoutInput& in, TextMeasurer& measurer, int total_pages)
    : in_(in), measurer_(measurer), total_(total_pages) {}

data::Dataset* RowContext::dataset(const std::string& name) {
    for (auto& [n, ds] : in_.datasets)
        if (ds && ds->active() && data::same_name(n, name)) return ds;
    return nullptr;
}

const Expression& RowContext::expression(const std::string& text) {
    auto it = expressions_.find(text);
    if (it == expressions_.end()) it = expressions_.emplace(text, Expression::parse(text)).first;
    return it->second;
}

std::optional<data::Value> RowContext::variable(const std::string& name) {
    if (auto v = ReportVariables::instance().get(name)) {
        if (auto i = std::get_if<std::int64_t>(&*v)) return data::Value::integer(*i);
        return data::Value::text(std::get<std::string>(*v));
    }
    if (!in_.main_dataset.empty()) {
        if (auto* ds = dataset(in_.main_dataset)) {
            int idx = ds->field_index(name);
            if (idx >= 0) return current_text(*ds, idx);
        }
    }
    return std::nullopt;
}

std::optional<data::Value> RowContext::field(const std::string& ds_name, const std::string& field_name) {
    auto* ds = dataset(ds_name);
    if (!ds) return std::nullopt;
    int idx = ds->field_index(field_name);
    if (idx < 0) throw Error("dataset " + ds_name + " has no field " + field_name);
    return current_text(*ds, idx);
}

std::optional<data::Value> RowContext::deferred_total() {
    if (total_ >= 0) return std::nullopt;
    return data::Value::text(kTotalPagesMarker);
}

std::string RowContext::text(const std::string& with_brackets) { return expand_text(with_brackets, *this); }

std::optional<data::Value> RowContext::value(const std::string& text) { return expression(text).evaluate(*this); }

bool RowContext::holds(const std::string& text) { return value_truth(expression(text).evaluate(*this)); }

std::optional<data::Value> RowContext::field_value(const std::string& ds_name, const std::string& field_name) {
    auto* ds = dataset(ds_name);
    if (!ds) return std::nullopt;
    int idx = ds->field_index(field_name);
    if (idx < 0) throw Error("dataset " + ds_name + " has no field " + field_name);
    if (ds->eof() || ds->record_number() == 0) return data::Value();
    return ds->value(idx);
}

bool RowContext::for_each_row(const std::string& name, const std::function<bool()>& row) {
    data::Dataset* ds = dataset(name);
    if (!ds) return false;
    const bool was_eof = ds->eof();
    const int was_row = ds->record_number();
    try {
        for (ds->first(); !ds->eof(); ds->next())
            if (!row()) break;
    } catch (...) {
        restore_row(*ds, was_eof, was_row);
        throw;
    }
    restore_row(*ds, was_eof, was_row);
    return true;
}

std::shared_ptr<const ImageData> RowContext::embedded_picture(const void* owner, const data::Blob& bytes,
                                                              const std::string& key) {
    auto& slot = embedded_[owner];
    if (!slot) slot = std::make_shared<const ImageData>(ImageData{bytes, key});
    return slot;
}

std::shared_ptr<const ImageData> RowContext::field_picture(const std::string& ds_name, const std::string& field_name) {
    auto* ds = dataset(ds_name);
    if (!ds || ds->eof() || ds->record_number() == 0) return nullptr;
    int idx = ds->field_index(field_name);
    if (idx < 0) throw Error("dataset " + ds_name + " has no field " + field_name);
    const auto& blob = ds->value(idx).as_blob();
    if (!is_picture_bytes(blob)) return nullptr;
    // The same signature on every page is one image; the bytes decide, a
    // hash only finds the candidate.
    std::string key = "blob:" +
                      std::to_string(std::hash<std::string_view>{}(
                          std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()))) +
                      ":" + std::to_string(blob.size());
    auto& slot = images_[key];
    if (!slot || slot->bytes != blob) slot = std::make_shared<const ImageData>(ImageData{blob, key});
    return slot;
}

std::shared_ptr<const ImageData> RowContext::file_picture(const std::string& path_expression) {
    std::string path = expression(path_expression).evaluate(*this).to_text();
    if (path.empty()) return nullptr;
    std::string native = platform::native_path(path);
    // A picture this job wrote shows the bytes it wrote, whatever another
    // process has done to the file since.
    if (auto own = JobPictureFiles::instance().find(native)) return own;
    std::string key = "file:" + native;
    auto it = images_.find(key);
    if (it != images_.end()) return it->second;
    std::ifstream f(native, std::ios::binary);
    std::shared_ptr<const ImageData> image;
    if (f) {
        data::Blob bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // A picture file that is gone or is no picture prints nothing:
        // variables may still name files of an earlier report.
        if (is_picture_bytes(bytes)) image = std::make_shared<const ImageData>(ImageData{std::move(bytes), key});
    }
    images_[key] = image;
    return image;
}

void RowContext::note(const std::string& text) {
    notes_.push_back(object ? "object " + object->name + ": " + text : text);
}

}  // namespace tarvex::engine
