#include "engine/image_cache.h"

#include <cairo.h>
#include <glib.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/error.h"
#include "engine/jpeg_internal.h"
#include "engine/process_object_internal.h"

namespace tarvex::engine {
namespace {

// Decoded pictures beyond this are dropped oldest first; a lab report holds a
// few signatures and result pictures, far below it.
constexpr std::size_t kCacheLimitBytes = 48u << 20;
constexpr int kMaxSide = 20000;
const cairo_user_data_key_t kTwoColoursKey{};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

SurfacePtr new_surface(cairo_format_t format, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        throw Error("picture size " + std::to_string(w) + "x" + std::to_string(h) + " is not usable");
    SurfacePtr s(cairo_image_surface_create(format, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw Error("no memory for a picture of " + std::to_string(w) + "x" + std::to_string(h));
    return s;
}

// --- PNG -----------------------------------------------------------------

struct ReadCursor {
    const std::uint8_t* data;
    std::size_t size, pos;
};

cairo_status_t read_png_bytes(void* closure, unsigned char* out, unsigned int length) {
    auto* c = static_cast<ReadCursor*>(closure);
    if (c->size - c->pos < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, c->data + c->pos, length);
    c->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

SurfacePtr decode_png(const std::vector<std::uint8_t>& bytes) {
    ReadCursor cursor{bytes.data(), bytes.size(), 0};
    SurfacePtr s(cairo_image_surface_create_from_png_stream(read_png_bytes, &cursor));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw Error(std::string("PNG picture could not be read: ") +
                    cairo_status_to_string(cairo_surface_status(s.get())));
    return s;
}

// --- JPEG ----------------------------------------------------------------

using detail::JpegError;
using detail::jpeg_fail;

void jpeg_quiet(j_common_ptr, int) {}

// Everything the decoder touches lives here, allocated before setjmp: a
// longjmp out of libjpeg then skips no destructor and finds no stale local.
struct JpegState {
    jpeg_decompress_struct info;
    JpegError err;
    SurfacePtr surface;
    std::vector<unsigned char> cmyk_row;
};

SurfacePtr decode_jpeg(const std::vector<std::uint8_t>& bytes) {
    auto state = std::make_unique<JpegState>();
    jpeg_decompress_struct& info = state->info;
    state->err.message[0] = 0;
    info.err = jpeg_std_error(&state->err.mgr);
    state->err.mgr.error_exit = jpeg_fail;
    state->err.mgr.emit_message = jpeg_quiet;
    if (setjmp(state->err.jump)) {
        jpeg_destroy_decompress(&state->info);
        throw Error(std::string("JPEG picture could not be read: ") + state->err.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // cairo's RGB24 is a native-endian 32-bit word: BGRX in memory on the
    // little-endian machines we build for.
    info.out_color_space = JCS_EXT_BGRX;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        jpeg_destroy_decompress(&info);
        throw Error("JPEG picture size is not usable");
    }
    state->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
    if (cairo_surface_status(state->surface.get()) != CAIRO_STATUS_SUCCESS) {
        jpeg_destroy_decompress(&info);
        throw Error("no memory for a JPEG picture");
    }
    unsigned char* data = cairo_image_surface_get_data(state->surface.get());
    const int stride = cairo_image_surface_get_stride(state->surface.get());
    if (info.out_color_space == JCS_CMYK) state->cmyk_row.resize(std::size_t(w) * 4);
    while (info.output_scanline < info.output_height) {
        unsigned char* row = data + std::size_t(info.output_scanline) * stride;
        if (info.out_color_space == JCS_CMYK) {
            const unsigned char* cmyk = state->cmyk_row.data();
            JSAMPROW rows[1] = {state->cmyk_row.data()};
            jpeg_read_scanlines(&info, rows, 1);
            // Adobe writes inverted CMYK; K multiplies each channel.
            for (int x = 0; x < w; ++x) {
                const unsigned c = cmyk[4 * x], m = cmyk[4 * x + 1], y = cmyk[4 * x + 2],
                               k = cmyk[4 * x + 3];
                row[4 * x + 0] = static_cast<unsigned char>(y * k / 255);
                row[4 * x + 1] = static_cast<unsigned char>(m * k / 255);
                row[4 * x + 2] = static_cast<unsigned char>(c * k / 255);
                row[4 * x + 3] = 255;
            }
        } else {
            JSAMPROW rows[1] = {row};
            jpeg_read_scanlines(&info, rows, 1);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    cairo_surface_mark_dirty(state->surface.get());
    return std::move(state->surface);
}

// --- BMP -----------------------------------------------------------------

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

SurfacePtr decode_bmp(const std::vector<std::uint8_t>& b) {
    const auto bad = [](const std::string& why) { return Error("BMP picture could not be read: " + why); };
    if (b.size() < 26) throw bad("file too short");
    const std::uint32_t pixel_offset = le32(&b[10]);
    const std::uint32_t header_size = le32(&b[14]);
    std::int64_t width, height;
    int bpp;
    std::uint32_t compression = 0, colors_used = 0;
    if (header_size == 12) {  // OS/2 core header
        width = le16(&b[18]);
        height = std::int16_t(le16(&b[20]));
        bpp = le16(&b[24]);
    } else if (header_size >= 40 && b.size() >= 14 + 40) {
        width = std::int32_t(le32(&b[18]));
        height = std::int32_t(le32(&b[22]));
        bpp = le16(&b[28]);
        compression = le32(&b[30]);
        colors_used = le32(&b[46]);
    } else {
        throw bad("unknown header");
    }
    // BI_RGB, and BI_BITFIELDS for the usual 32-bit X8R8G8B8 layout.
    if (compression != 0 && !(compression == 3 && bpp == 32))
        throw bad("compressed bitmaps are not supported");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        throw bad(std::to_string(bpp) + " bits per pixel is not supported");
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        throw bad("size is not usable");

    // Palette for the indexed formats.
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        const std::size_t entry = header_size == 12 ? 3 : 4;
        std::size_t count = colors_used ? colors_used : (std::size_t(1) << bpp);
        count = std::min<std::size_t>(count, std::size_t(1) << bpp);
        const std::size_t start = 14 + header_size;
        if (start + count * entry > b.size()) throw bad("palette is cut off");
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = &b[start + i * entry];
            palette.push_back(0xFF000000u | (std::uint32_t(p[2]) << 16) | (p[1] << 8) | p[0]);
        }
        palette.resize(std::size_t(1) << bpp, 0xFF000000u);
    }
    const std::size_t row_bytes = ((std::size_t(width) * bpp + 31) / 32) * 4;
    if (pixel_offset > b.size() || b.size() - pixel_offset < row_bytes * std::size_t(height))
        throw bad("pixel data is cut off");

    SurfacePtr s = new_surface(CAIRO_FORMAT_RGB24, int(width), int(height));
    unsigned char* data = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* src = &b[pixel_offset + row_bytes * std::size_t(top_down ? y : height - 1 - y)];
        auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (std::int64_t x = 0; x < width; ++x) {
            switch (bpp) {
            case 1: dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
            case 8: dst[x] = palette[src[x]]; break;
            case 24:
                dst[x] = 0xFF000000u | (std::uint32_t(src[3 * x + 2]) << 16) | (src[3 * x + 1] << 8) |
                         src[3 * x];
                break;
            case 32:
                dst[x] = 0xFF000000u | (std::uint32_t(src[4 * x + 2]) << 16) | (src[4 * x + 1] << 8) |
                         src[4 * x];
                break;
            }
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

SurfacePtr decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return decode_png(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return decode_jpeg(bytes);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return decode_bmp(bytes);
    throw Error(bytes.empty() ? "picture is empty" : "picture is not PNG, JPEG or BMP");
}

// A JPEG whose bytes a PDF may carry unchanged: baseline or progressive,
// grey or YCbCr (CMYK ones are inverted by some writers and go as pixels).
bool is_plain_jpeg(const std::vector<std::uint8_t>& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    std::size_t i = 2;
    while (i + 9 < b.size()) {
        if (b[i] != 0xFF) return false;
        const std::uint8_t marker = b[i + 1];
        const std::size_t len = (std::size_t(b[i + 2]) << 8) | b[i + 3];
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            const int components = b[i + 9];
            return components == 1 || components == 3;
        }
        if (marker == 0xD9 || marker == 0xDA || len < 2) return false;
        i += 2 + len;
    }
    return false;
}

// --- cache ---------------------------------------------------------------

struct Entry {
    SurfacePtr surface;
    std::vector<std::uint8_t> bytes;  // compared on every hit: a hash alone may collide
    std::size_t cost;
    std::list<std::string>::iterator lru;
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> lru;
    std::size_t bytes = 0;
};

detail::ProcessObject<Cache> cache_object;

Cache& cache() { return cache_object.get(); }

std::size_t content_hash(const std::vector<std::uint8_t>& bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Only the bytes say which picture this is: a file name or a field name is
// rewritten from one report to the next (every haematology report writes
// its scatter plot under the same name).
std::string cache_key(const ImageData& image) {
    return std::to_string(image.bytes.size()) + ":" + std::to_string(content_hash(image.bytes));
}

// Two colours only (a code symbol or a line drawing held as a bitmap): the
// box of the pixels that differ from the top-left one, its background.
std::optional<InkBox> two_colour_ink(cairo_surface_t* s) {
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
    const std::uint32_t mask = alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
    const std::uint32_t background = *reinterpret_cast<const std::uint32_t*>(data) & mask;
    std::uint32_t ink = background;
    InkBox box{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x] & mask;
            if (p == background) continue;
            if (ink == background) ink = p;
            else if (p != ink) return std::nullopt;
            box.x0 = std::min(box.x0, x);
            box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x + 1);
            box.y1 = std::max(box.y1, y + 1);
        }
    }
    if (ink == background) return InkBox{0, 0, 0, 0};
    return box;
}

void evict_for(Cache& c, std::size_t size) {
    while (!c.lru.empty() && c.bytes + size > kCacheLimitBytes) {
        auto old = c.entries.find(c.lru.back());
        c.bytes -= old->second.cost;
        c.entries.erase(old);
        c.lru.pop_back();
    }
}

// --- scaled pictures -------------------------------------------------------

struct ScaledEntry {
    SurfacePtr surface;
    std::size_t cost;
    std::list<std::string>::iterator lru;
};

struct ScaledCache {
    std::mutex mutex;
    std::unordered_map<std::string, ScaledEntry> entries;
    std::list<std::string> lru;
    std::size_t bytes = 0;
};

detail::ProcessObject<ScaledCache> scaled_cache_object;

ScaledCache& scaled_cache() { return scaled_cache_object.get(); }

}  // namespace

cairo_surface_t* cached_image_surface(const ImageData& image) {
    Cache& c = cache();
    const std::string key = cache_key(image);
    std::lock_guard lock(c.mutex);
    if (auto it = c.entries.find(key); it != c.entries.end()) {
        if (it->second.bytes == image.bytes) {
            c.lru.splice(c.lru.begin(), c.lru, it->second.lru);
            return cairo_surface_reference(it->second.surface.get());
        }
        // Same hash, other bytes: the newer picture takes the place.
        c.bytes -= it->second.cost;
        c.lru.erase(it->second.lru);
        c.entries.erase(it);
    }
    SurfacePtr surface = decode(image.bytes);
    const std::size_t size = std::size_t(cairo_image_surface_get_stride(surface.get())) *
                                 cairo_image_surface_get_height(surface.get()) +
                             image.bytes.size();
    evict_for(c, size);
    // PDF output embeds a picture once per document when it carries a unique
    // id, and embeds JPEG bytes as they are instead of re-encoding pixels.
    // The id names this decoding: a picture whose hash collides with an
    // earlier one gets an id of its own, in PDFs and in the scaled pictures.
    static std::uint64_t decodings = 0;
    const std::string unique = key + "/" + std::to_string(++decodings);
    char* id = g_strdup(unique.c_str());
    cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_UNIQUE_ID,
                                reinterpret_cast<unsigned char*>(id), unique.size(), g_free, id);
    if (is_plain_jpeg(image.bytes)) {
        auto* copy = static_cast<unsigned char*>(g_memdup2(image.bytes.data(), image.bytes.size()));
        cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_JPEG, copy, image.bytes.size(),
                                    g_free, copy);
    }
    if (auto ink = two_colour_ink(surface.get())) {
        auto* held = new InkBox(*ink);
        cairo_surface_set_user_data(surface.get(), &kTwoColoursKey, held,
                                    [](void* p) { delete static_cast<InkBox*>(p); });
    }
    c.lru.push_front(key);
    cairo_surface_t* raw = surface.get();
    c.entries.emplace(key, Entry{std::move(surface), image.bytes, size, c.lru.begin()});
    c.bytes += size;
    return cairo_surface_reference(raw);
}

bool is_two_colour_picture(cairo_surface_t* surface) {
    return cairo_surface_get_user_data(surface, &kTwoColoursKey) != nullptr;
}

std::optional<InkBox> two_colour_picture_ink(cairo_surface_t* surface) {
    const auto* box = static_cast<const InkBox*>(cairo_surface_get_user_data(surface, &kTwoColoursKey));
    if (!box) return std::nullopt;
    return *box;
}

cairo_surface_t* cached_scaled_surface(cairo_surface_t* picture, double width, double height,
                                       double phase_x, double phase_y) {
    // The picture's own id names its content; the size and the phase (both
    // to 1/64 pixel) name the resampling. A page drawn again puts its
    // pictures at the same places, so the phase repeats.
    unsigned long id_length = 0;
    const unsigned char* id = nullptr;
    cairo_surface_get_mime_data(picture, CAIRO_MIME_TYPE_UNIQUE_ID, &id, &id_length);
    if (!id || !(width > 0) || !(height > 0) || width > kMaxSide || height > kMaxSide) return nullptr;
    const long qw = std::lround(width * 64), qh = std::lround(height * 64);
    const int qx = std::clamp(int(std::lround(phase_x * 64)), 0, 63);
    const int qy = std::clamp(int(std::lround(phase_y * 64)), 0, 63);
    const std::string key = std::string(reinterpret_cast<const char*>(id), id_length) + "@" +
                            std::to_string(qw) + "x" + std::to_string(qh) + "+" +
                            std::to_string(qx) + "," + std::to_string(qy);
    ScaledCache& c = scaled_cache();
    std::lock_guard lock(c.mutex);
    if (auto it = c.entries.find(key); it != c.entries.end()) {
        c.lru.splice(c.lru.begin(), c.lru, it->second.lru);
        return cairo_surface_reference(it->second.surface.get());
    }
    const int pixels_w = int(std::ceil(qw / 64.0)) + 1, pixels_h = int(std::ceil(qh / 64.0)) + 1;
    SurfacePtr scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels_w, pixels_h));
    if (cairo_surface_status(scaled.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const double iw = cairo_image_surface_get_width(picture);
    const double ih = cairo_image_surface_get_height(picture);
    cairo_t* cr = cairo_create(scaled.get());
    cairo_translate(cr, qx / 64.0, qy / 64.0);
    cairo_scale(cr, qw / 64.0 / iw, qh / 64.0 / ih);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(scaled.get());
    const std::size_t size = std::size_t(cairo_image_surface_get_stride(scaled.get())) * pixels_h;
    while (!c.lru.empty() && c.bytes + size > kCacheLimitBytes / 2) {
        auto old = c.entries.find(c.lru.back());
        c.bytes -= old->second.cost;
        c.entries.erase(old);
        c.lru.pop_back();
    }
    c.lru.push_front(key);
    cairo_surface_t* raw = scaled.get();
    c.entries.emplace(key, ScaledEntry{std::move(scaled), size, c.lru.begin()});
    c.bytes += size;
    return cairo_surface_reference(raw);
}

ImageSize image_size(const ImageData& image) {
    cairo_surface_t* s = cached_image_surface(image);
    ImageSize size{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    cairo_surface_destroy(s);
    return size;
}

void clear_image_cache() {
    {
        Cache& c = cache();
        std::lock_guard lock(c.mutex);
        c.entries.clear();
        c.lru.clear();
        c.bytes = 0;
    }
    ScaledCache& s = scaled_cache();
    std::lock_guard lock(s.mutex);
    s.entries.clear();
    s.lru.clear();
    s.bytes = 0;
}

void release_image_caches() noexcept {
    cache_object.release();
    scaled_cache_object.release();
}

std::size_t image_cache_bytes() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.bytes;
}

}  // namespace tarvex::engine
