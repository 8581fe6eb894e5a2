#include "engine/layout_context.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "data/field.h"
#include "engine/image_cache.h"
#include "engine/report.h"
#include "platform/error.h"
#include "platform/paths.h"

namespace tarvex::engine {

const std::string kTotalPagesMarker = "\x1ETOTALPAGES\x1E";

namespace {

const char* const kNoPicture = "not a PNG, JPEG or BMP picture";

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

void RowContext::picture_notice(const std::string& source, std::string what, bool left_out) {
    PictureNotice n{object ? object->name : std::string(), source, std::move(what), left_out};
    if (std::find(picture_notices_.begin(), picture_notices_.end(), n) == picture_notices_.end())
        picture_notices_.push_back(std::move(n));
}

// Bytes that are there but hold no picture are a damaged picture: the report
// goes on without it and says so. No bytes at all (an empty slot, a staff
// member without a signature) is no picture, silently.
std::shared_ptr<const ImageData> RowContext::no_picture(const std::string& source, const data::Blob& bytes) {
    if (!bytes.empty()) picture_notice(source, kNoPicture, true);
    return nullptr;
}

// The picture decoded as the outputs will draw it (the decoding is cached
// for them): one that does not decode is left out here, once, with its
// reason, instead of failing on every page it is drawn on.
std::shared_ptr<const ImageData> RowContext::drawable(std::shared_ptr<const ImageData> image,
                                                      const std::string& source, const PictureUse& use) {
    if (!image) return nullptr;
    const ImageSize want = decode_target(Rect{0, 0, use.w, use.h}, use.stretch);
    auto [it, fresh] = decoded_.try_emplace({image.get(), want.width, want.height});
    Decoded& d = it->second;
    if (fresh) {
        d.image = image;
        try {
            const PictureDecoding how = decode_picture(*image, want);
            // A JPEG decodes smaller at little cost; other pictures are read
            // in full first, which a laboratory may want to know of.
            if (how.decoded != how.own && how.format != PictureFormat::Jpeg)
                d.what = std::to_string(how.own.width) + "x" + std::to_string(how.own.height) + " -> " +
                         std::to_string(how.decoded.width) + "x" + std::to_string(how.decoded.height);
        } catch (const Error& e) {
            d.ok = false;
            d.what = e.what();
        }
    }
    if (!d.what.empty()) picture_notice(source, d.what, !d.ok);
    return d.ok ? image : nullptr;
}

std::shared_ptr<const ImageData> RowContext::embedded_picture(const void* owner, const data::Blob& bytes,
                                                              const std::string& key, const PictureUse& use) {
    const std::string source = "template";
    if (!is_picture_bytes(bytes)) return no_picture(source, bytes);
    auto& slot = embedded_[owner];
    if (!slot) slot = std::make_shared<const ImageData>(ImageData{bytes, key});
    return drawable(slot, source, use);
}

std::shared_ptr<const ImageData> RowContext::field_picture(const std::string& ds_name, const std::string& field_name,
                                                           const PictureUse& use) {
    const std::string source = ds_name + "." + field_name;
    auto* ds = dataset(ds_name);
    if (!ds || ds->eof() || ds->record_number() == 0) return nullptr;
    int idx = ds->field_index(field_name);
    if (idx < 0) throw Error("dataset " + ds_name + " has no field " + field_name);
    const auto& blob = ds->value(idx).as_blob();
    if (!is_picture_bytes(blob)) return no_picture(source, blob);
    // The same signature on every page is one image; the bytes decide, a
    // hash only finds the candidate.
    std::string key = "blob:" +
                      std::to_string(std::hash<std::string_view>{}(
                          std::string_view(reinterpret_cast<const char*>(blob.data()), blob.size()))) +
                      ":" + std::to_string(blob.size());
    auto& slot = images_[key];
    if (!slot || slot->bytes != blob) slot = std::make_shared<const ImageData>(ImageData{blob, key});
    return drawable(slot, source, use);
}

std::shared_ptr<const ImageData> RowContext::file_picture(const std::string& path_expression, const PictureUse& use) {
    std::string path = expression(path_expression).evaluate(*this).to_text();
    if (path.empty()) return nullptr;
    const std::string native = platform::native_path(path);
    const std::string& source = native;
    // A picture this job wrote shows the bytes it wrote, whatever another
    // process has done to the file since.
    if (auto own = JobPictureFiles::instance().find(native)) {
        if (!is_picture_bytes(own->bytes)) return no_picture(source, own->bytes);
        return drawable(std::move(own), source, use);
    }
    std::string key = "file:" + native;
    if (auto it = images_.find(key); it != images_.end()) {
        if (auto why = unreadable_files_.find(key); why != unreadable_files_.end())
            picture_notice(source, why->second, true);
        return drawable(it->second, source, use);
    }
    // Another file of the job's picture folder is an earlier report's picture
    // (or another process's) that variables or the template may still name.
    if (JobPictureFiles::instance().withheld(native)) return images_[key] = nullptr;
    std::ifstream f(native, std::ios::binary);
    std::shared_ptr<const ImageData> image;
    if (f) {
        data::Blob bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // A picture file that is gone prints nothing: variables may still
        // name files of an earlier report.
        if (is_picture_bytes(bytes)) {
            image = std::make_shared<const ImageData>(ImageData{std::move(bytes), key});
        } else {
            unreadable_files_[key] = kNoPicture;
            picture_notice(source, kNoPicture, true);
        }
    }
    images_[key] = image;
    return drawable(std::move(image), source, use);
}

void RowContext::note(const std::string& text) {
    notes_.push_back(object ? "object " + object->name + ": " + text : text);
}

}  // namespace tarvex::engine
