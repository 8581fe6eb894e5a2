#include "engine/image_cache.h"

#include <cairo.h>
#include <glib.h>
#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "common/lru_cache.h"
#include "engine/jpeg_internal.h"
#include "engine/process_object_internal.h"
#include "engine/render_internal.h"
#include "platform/error.h"

namespace tarvex::engine {
namespace {

// Decoded pictures beyond this are dropped oldest first; a lab report holds a
// few signatures and result pictures, far below it.
constexpr std::size_t kCacheLimitBytes = 48u << 20;
constexpr int kMaxSide = 20000;
// Up to this a picture decodes at its own size whatever its box: reducing
// would gain little and lose a JPEG's pass-through into PDF.
constexpr double kLargePixels = 4e6;
// No picture decodes to more: about twice an A4 page at 300 dpi.
constexpr double kMaxDecodedPixels = 16e6;
// The resolution a stretched picture is decoded for: the printers'.
constexpr double kDecodeDotsPerPoint = 300.0 / 72.0;
const cairo_user_data_key_t kTwoColoursKey{};
const cairo_user_data_key_t kOwnSizeKey{};

using detail::SurfacePtr;

SurfacePtr new_surface(cairo_format_t format, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        throw Error("picture size " + std::to_string(w) + "x" + std::to_string(h) + " is not usable");
    SurfacePtr s(cairo_image_surface_create(format, w, h));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        throw Error("no memory for a picture of " + std::to_string(w) + "x" + std::to_string(h));
    return s;
}

std::string size_text(ImageSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// --- what is stored, and what to decode -------------------------------------

struct Header {
    PictureFormat format;
    ImageSize own;
};

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The frame header's size, found the way the decoder finds its markers
// (bytes between markers are skipped, as it skips them with a warning).
std::optional<ImageSize> jpeg_frame_size(const std::vector<std::uint8_t>& b) {
    std::size_t i = 2;
    while (i + 3 < b.size()) {
        if (b[i] != 0xFF || b[i + 1] == 0xFF || b[i + 1] == 0) {
            ++i;
            continue;
        }
        const std::uint8_t marker = b[i + 1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        const std::size_t len = (std::size_t(b[i + 2]) << 8) | b[i + 3];
        if (len < 2) return std::nullopt;
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (i + 9 > b.size()) return std::nullopt;
            return ImageSize{(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]};
        }
        i += 2 + len;
    }
    return std::nullopt;
}

struct BmpLayout {
    std::uint32_t pixel_offset = 0, header_size = 0, compression = 0, colors_used = 0;
    std::int64_t width = 0, height = 0;
    int bpp = 0;
    bool top_down = false;
};

Error bmp_error(const std::string& why) { return Error("BMP picture could not be read: " + why); }

BmpLayout bmp_layout(const std::vector<std::uint8_t>& b) {
    if (b.size() < 26) throw bmp_error("file too short");
    BmpLayout l;
    l.pixel_offset = le32(&b[10]);
    l.header_size = le32(&b[14]);
    if (l.header_size == 12) {  // OS/2 core header
        l.width = le16(&b[18]);
        l.height = std::int16_t(le16(&b[20]));
        l.bpp = le16(&b[24]);
    } else if (l.header_size >= 40 && b.size() >= 14 + 40) {
        l.width = std::int32_t(le32(&b[18]));
        l.height = std::int32_t(le32(&b[22]));
        l.bpp = le16(&b[28]);
        l.compression = le32(&b[30]);
        l.colors_used = le32(&b[46]);
    } else {
        throw bmp_error("unknown header");
    }
    // BI_RGB, and BI_BITFIELDS for the usual 32-bit X8R8G8B8 layout.
    if (l.compression != 0 && !(l.compression == 3 && l.bpp == 32))
        throw bmp_error("compressed bitmaps are not supported");
    if (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 24 && l.bpp != 32)
        throw bmp_error(std::to_string(l.bpp) + " bits per pixel is not supported");
    l.top_down = l.height < 0;
    if (l.top_down) l.height = -l.height;
    if (l.width <= 0 || l.height <= 0 || l.width > kMaxSide || l.height > kMaxSide)
        throw bmp_error("size is not usable");
    return l;
}

// Format and size from the first bytes, without decoding: enough to choose
// the size to decode at before the cache is asked.
Header read_header(const std::vector<std::uint8_t>& b) {
    Header h{};
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0)
            throw Error("PNG picture could not be read: no image header");
        h = {PictureFormat::Png, {int(std::min<std::uint32_t>(be32(&b[16]), 1u << 30)),
                                  int(std::min<std::uint32_t>(be32(&b[20]), 1u << 30))}};
    } else if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        const auto size = jpeg_frame_size(b);
        if (!size) throw Error("JPEG picture could not be read: no frame header");
        h = {PictureFormat::Jpeg, *size};
    } else if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') {
        const BmpLayout l = bmp_layout(b);
        h = {PictureFormat::Bmp, {int(l.width), int(l.height)}};
    } else {
        throw Error(b.empty() ? "picture is empty" : "picture is not PNG, JPEG or BMP");
    }
    if (h.own.width <= 0 || h.own.height <= 0 || h.own.width > kMaxSide || h.own.height > kMaxSide)
        throw Error("picture size " + size_text(h.own) + " is not usable");
    return h;
}

// The JPEG decoder's scaling to dct/8 first, then blocks of block x block
// pixels averaged into one.
struct Plan {
    int dct = 8;
    int block = 1;
    bool own_size() const { return dct == 8 && block == 1; }
};

Plan plan_for(const Header& h, ImageSize want) {
    Plan p;
    const double pixels = double(h.own.width) * h.own.height;
    if (pixels <= kLargePixels) return p;
    // The most it may be reduced and still cover `want`; reducing by less
    // than half is not worth a picture's sharpness.
    double fit = 1;
    if (want.width > 0 && want.height > 0)
        fit = std::min(double(h.own.width) / want.width, double(h.own.height) / want.height);
    if (fit < 2) fit = 1;
    // The least it must be reduced to stay within the cap.
    double cap = std::sqrt(pixels / kMaxDecodedPixels);
    if (h.format == PictureFormat::Jpeg) {
        p.dct = std::clamp(int(std::ceil(8 / fit - 1e-9)), 1, 8);
        if (8.0 / p.dct < cap) p.dct = std::max(1, int(std::floor(8 / cap)));
        fit *= p.dct / 8.0;
        cap *= p.dct / 8.0;
    }
    int block = fit >= 2 ? int(std::floor(fit)) : 1;
    if (block < cap) block = int(std::ceil(cap));
    p.block = std::max(1, block);
    return p;
}

// --- rows into a surface -------------------------------------------------------

// Takes decoded rows (cairo's 32-bit pixels, premultiplied as cairo keeps
// them) from top to bottom into a surface `block` times smaller each way,
// each pixel the mean of its block; a whole picture is never held.
class Shrinker {
public:
    Shrinker(cairo_format_t format, int width, int height, int block)
        : width_(width), height_(height), block_(block),
          out_(new_surface(format, (width + block - 1) / block, (height + block - 1) / block)) {
        data_ = cairo_image_surface_get_data(out_.get());
        stride_ = cairo_image_surface_get_stride(out_.get());
        if (block_ > 1) {
            row_.resize(std::size_t(width_));
            sums_.assign(std::size_t(cairo_image_surface_get_width(out_.get())) * 4, 0);
        }
    }

    //! Where the next row's `width` pixels go.
    std::uint32_t* row() {
        if (block_ == 1) return reinterpret_cast<std::uint32_t*>(data_ + std::size_t(y_) * stride_);
        return row_.data();
    }

    //! The row from row() is complete.
    void push() {
        if (y_ >= height_) return;
        if (block_ > 1) {
            const int out_w = int(sums_.size() / 4);
            for (int ox = 0; ox < out_w; ++ox) {
                std::uint64_t* sum = &sums_[std::size_t(ox) * 4];
                const int x1 = std::min(width_, (ox + 1) * block_);
                for (int x = ox * block_; x < x1; ++x) {
                    const std::uint32_t p = row_[std::size_t(x)];
                    sum[0] += p & 0xFF;
                    sum[1] += (p >> 8) & 0xFF;
                    sum[2] += (p >> 16) & 0xFF;
                    sum[3] += p >> 24;
                }
            }
            if ((y_ + 1) % block_ == 0 || y_ + 1 == height_) emit();
        }
        ++y_;
    }

    SurfacePtr finish() {
        cairo_surface_mark_dirty(out_.get());
        return std::move(out_);
    }

private:
    void emit() {
        const int rows = y_ % block_ + 1;
        auto* out = reinterpret_cast<std::uint32_t*>(data_ + std::size_t(y_ / block_) * stride_);
        const int out_w = int(sums_.size() / 4);
        for (int ox = 0; ox < out_w; ++ox) {
            std::uint64_t* sum = &sums_[std::size_t(ox) * 4];
            const std::uint64_t n = std::uint64_t(rows) * std::uint64_t(std::min(block_, width_ - ox * block_));
            std::uint32_t p = 0;
            for (int c = 0; c < 4; ++c) {
                p |= std::uint32_t((sum[c] + n / 2) / n) << (8 * c);
                sum[c] = 0;
            }
            out[ox] = p;
        }
    }

    int width_, height_, block_;
    int y_ = 0;
    SurfacePtr out_;
    unsigned char* data_ = nullptr;
    int stride_ = 0;
    std::vector<std::uint32_t> row_;
    std::vector<std::uint64_t> sums_;
};

// --- PNG -----------------------------------------------------------------

// Everything libpng touches lives here, allocated before setjmp, as for the
// JPEG decoder below.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0, pos = 0;
    char message[256] = {};
    std::optional<Shrinker> shrinker;
    std::vector<png_byte> rows;
    ~PngState() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

void png_fail(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void png_quiet(png_structp, png_const_charp) {}

void png_read_bytes(png_structp png, png_bytep out, std::size_t length) {
    auto* state = static_cast<PngState*>(png_get_io_ptr(png));
    if (state->size - state->pos < length) png_error(png, "the picture is cut off");
    std::memcpy(out, state->data + state->pos, length);
    state->pos += length;
}

// cairo's own rounding of a premultiplied channel, so that a picture reads
// the same as through cairo's PNG reader.
inline std::uint32_t premultiply(std::uint32_t alpha, std::uint32_t c) {
    const std::uint32_t t = alpha * c + 0x80;
    return ((t >> 8) + t) >> 8;
}

void rgba_to_cairo(const png_byte* in, std::uint32_t* out, int width, bool alpha) {
    for (int x = 0; x < width; ++x, in += 4) {
        const std::uint32_t r = in[0], g = in[1], b = in[2], a = in[3];
        if (!alpha || a == 0xFF)
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        else if (a == 0)
            out[x] = 0;
        else
            out[x] = (a << 24) | (premultiply(a, r) << 16) | (premultiply(a, g) << 8) | premultiply(a, b);
    }
}

SurfacePtr decode_png(const std::vector<std::uint8_t>& bytes, const Plan& plan) {
    auto state = std::make_unique<PngState>();
    PngState* st = state.get();
    st->data = bytes.data();
    st->size = bytes.size();
    st->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, st, png_fail, png_quiet);
    if (!st->png) throw Error("no memory for a PNG picture");
    st->info = png_create_info_struct(st->png);
    if (!st->info) throw Error("no memory for a PNG picture");
    if (setjmp(png_jmpbuf(st->png))) throw Error(std::string("PNG picture could not be read: ") + st->message);
    png_set_read_fn(st->png, st, png_read_bytes);
    png_set_user_limits(st->png, kMaxSide, kMaxSide);
    png_read_info(st->png, st->info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(st->png, st->info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
    const bool transparency = png_get_valid(st->png, st->info, PNG_INFO_tRNS) != 0;
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || transparency;
    // The conversions cairo's reader makes: 8-bit RGBA rows of any PNG.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st->png);
    if (colour == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(st->png);
    if (transparency) png_set_tRNS_to_alpha(st->png);
    if (depth == 16) png_set_strip_16(st->png);
    if (depth < 8) png_set_packing(st->png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(st->png);
    const int passes = png_set_interlace_handling(st->png);
    png_set_filler(st->png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(st->png, st->info);
    const std::size_t row_bytes = std::size_t(w) * 4;
    if (png_get_rowbytes(st->png, st->info) != row_bytes)
        throw Error("PNG picture could not be read: unexpected row layout");
    st->shrinker.emplace(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, int(w), int(h), plan.block);
    if (passes > 1) {
        // Each pass of an interlaced picture adds to every row: all rows are
        // read before the first can be taken.
        if (double(w) * h > kMaxDecodedPixels)
            throw Error("PNG picture could not be read: interlaced and too large (" +
                        size_text({int(w), int(h)}) + ")");
        st->rows.resize(row_bytes * h);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < h; ++y) png_read_row(st->png, &st->rows[row_bytes * y], nullptr);
        for (png_uint_32 y = 0; y < h; ++y) {
            rgba_to_cairo(&st->rows[row_bytes * y], st->shrinker->row(), int(w), alpha);
            st->shrinker->push();
        }
    } else {
        st->rows.resize(row_bytes);
        for (png_uint_32 y = 0; y < h; ++y) {
            png_read_row(st->png, st->rows.data(), nullptr);
            rgba_to_cairo(st->rows.data(), st->shrinker->row(), int(w), alpha);
            st->shrinker->push();
        }
    }
    return st->shrinker->finish();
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
    bool created = false;
    std::optional<Shrinker> shrinker;
    std::vector<unsigned char> cmyk_row;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

SurfacePtr decode_jpeg(const std::vector<std::uint8_t>& bytes, const Plan& plan) {
    auto state = std::make_unique<JpegState>();
    JpegState* st = state.get();
    jpeg_decompress_struct& info = st->info;
    st->err.message[0] = 0;
    info.err = jpeg_std_error(&st->err.mgr);
    st->err.mgr.error_exit = jpeg_fail;
    st->err.mgr.emit_message = jpeg_quiet;
    if (setjmp(st->err.jump)) throw Error(std::string("JPEG picture could not be read: ") + st->err.message);
    jpeg_create_decompress(&info);
    st->created = true;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // cairo's RGB24 is a native-endian 32-bit word: BGRX in memory on the
    // little-endian machines we build for.
    info.out_color_space = JCS_EXT_BGRX;
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    info.scale_num = unsigned(plan.dct);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) throw Error("JPEG picture size is not usable");
    st->shrinker.emplace(CAIRO_FORMAT_RGB24, w, h, plan.block);
    if (info.out_color_space == JCS_CMYK) st->cmyk_row.resize(std::size_t(w) * 4);
    while (info.output_scanline < info.output_height) {
        auto* row = reinterpret_cast<unsigned char*>(st->shrinker->row());
        if (info.out_color_space == JCS_CMYK) {
            const unsigned char* cmyk = st->cmyk_row.data();
            JSAMPROW rows[1] = {st->cmyk_row.data()};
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
            // The padding byte of BGRX is left as the decoder leaves it;
            // averaged blocks need it whole.
            for (int x = 0; x < w; ++x) row[4 * x + 3] = 255;
        }
        st->shrinker->push();
    }
    jpeg_finish_decompress(&info);
    return st->shrinker->finish();
}

// --- BMP -----------------------------------------------------------------

SurfacePtr decode_bmp(const std::vector<std::uint8_t>& b, const Plan& plan) {
    const BmpLayout l = bmp_layout(b);
    const std::int64_t width = l.width, height = l.height;
    const int bpp = l.bpp;

    // Palette for the indexed formats.
    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        const std::size_t entry = l.header_size == 12 ? 3 : 4;
        std::size_t count = l.colors_used ? l.colors_used : (std::size_t(1) << bpp);
        count = std::min<std::size_t>(count, std::size_t(1) << bpp);
        const std::size_t start = 14 + l.header_size;
        if (start + count * entry > b.size()) throw bmp_error("palette is cut off");
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* p = &b[start + i * entry];
            palette.push_back(0xFF000000u | (std::uint32_t(p[2]) << 16) | (p[1] << 8) | p[0]);
        }
        palette.resize(std::size_t(1) << bpp, 0xFF000000u);
    }
    const std::size_t row_bytes = ((std::size_t(width) * bpp + 31) / 32) * 4;
    if (l.pixel_offset > b.size() || b.size() - l.pixel_offset < row_bytes * std::size_t(height))
        throw bmp_error("pixel data is cut off");

    Shrinker out(CAIRO_FORMAT_RGB24, int(width), int(height), plan.block);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* src = &b[l.pixel_offset + row_bytes * std::size_t(l.top_down ? y : height - 1 - y)];
        std::uint32_t* dst = out.row();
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
        out.push();
    }
    return out.finish();
}

SurfacePtr decode(const std::vector<std::uint8_t>& bytes, const Header& header, const Plan& plan) {
    switch (header.format) {
    case PictureFormat::Png: return decode_png(bytes, plan);
    case PictureFormat::Jpeg: return decode_jpeg(bytes, plan);
    case PictureFormat::Bmp: return decode_bmp(bytes, plan);
    }
    throw Error("picture is not PNG, JPEG or BMP");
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

std::string_view bytes_text(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Only the bytes say which picture this is: a file name or a field name is
// rewritten from one report to the next (every haematology report writes
// its scatter plot under the same name). The plan says at what size.
struct PictureKey {
    std::vector<std::uint8_t> bytes;
    Plan plan;
};
// A picture looked up without copying its bytes.
struct PictureView {
    std::string_view bytes;
    Plan plan;
};
PictureView view_of(const PictureKey& k) { return {bytes_text(k.bytes), k.plan}; }
const PictureView& view_of(const PictureView& v) { return v; }

struct PictureHash {
    using is_transparent = void;
    template <class K>
    std::size_t operator()(const K& key) const {
        const PictureView v = view_of(key);
        return std::hash<std::string_view>{}(v.bytes) ^ (std::size_t(v.plan.dct) << 8) ^ std::size_t(v.plan.block);
    }
};
struct PictureEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const PictureView x = view_of(a), y = view_of(b);
        return x.plan.dct == y.plan.dct && x.plan.block == y.plan.block && x.bytes == y.bytes;
    }
};

struct Cache {
    std::mutex mutex;
    common::LruCache<PictureKey, SurfacePtr, PictureHash, PictureEqual> pictures{{.max_cost = kCacheLimitBytes}};
    std::size_t peak = 0;
};

detail::ProcessObject<Cache> cache_object;

Cache& cache() { return cache_object.get(); }

// The name of one decoding of a picture: its bytes by size and hash, and
// the plan.
std::string decoding_name(const std::vector<std::uint8_t>& bytes, const Plan& plan) {
    return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string_view>{}(bytes_text(bytes))) +
           "@" + std::to_string(plan.dct) + "/" + std::to_string(plan.block);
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

// --- scaled pictures -------------------------------------------------------

struct ScaledCache {
    std::mutex mutex;
    common::TextKeyedLru<SurfacePtr> surfaces{{.max_cost = kCacheLimitBytes / 2}};
};

detail::ProcessObject<ScaledCache> scaled_cache_object;

ScaledCache& scaled_cache() { return scaled_cache_object.get(); }

// What the outputs need to know of a decoded picture, attached to it.
void describe(cairo_surface_t* surface, const std::vector<std::uint8_t>& bytes, const Header& header,
              const Plan& plan) {
    // PDF output embeds a picture once per document when it carries a unique
    // id, and embeds JPEG bytes as they are instead of re-encoding pixels.
    // The id names this decoding: a picture whose hash collides with an
    // earlier one gets an id of its own, in PDFs and in the scaled pictures.
    static std::uint64_t decodings = 0;
    const std::string unique = decoding_name(bytes, plan) + "/" + std::to_string(++decodings);
    char* id = g_strdup(unique.c_str());
    cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char*>(id),
                                unique.size(), g_free, id);
    // Only pixels of the stored size may stand for the stored bytes.
    if (plan.own_size() && is_plain_jpeg(bytes)) {
        auto* copy = static_cast<unsigned char*>(g_memdup2(bytes.data(), bytes.size()));
        cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), g_free, copy);
    }
    cairo_surface_set_user_data(surface, &kOwnSizeKey, new ImageSize(header.own),
                                [](void* p) { delete static_cast<ImageSize*>(p); });
    if (auto ink = two_colour_ink(surface)) {
        auto* held = new InkBox(*ink);
        cairo_surface_set_user_data(surface, &kTwoColoursKey, held, [](void* p) { delete static_cast<InkBox*>(p); });
    }
}

// The surface for `image` decoded by `plan`, from the cache or decoded into
// it; the caller owns one reference.
cairo_surface_t* surface_for(const ImageData& image, const Header& header, const Plan& plan) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (const SurfacePtr* known = c.pictures.find(PictureView{bytes_text(image.bytes), plan}))
        return cairo_surface_reference(known->get());
    SurfacePtr surface = decode(image.bytes, header, plan);
    const std::size_t size = std::size_t(cairo_image_surface_get_stride(surface.get())) *
                                 cairo_image_surface_get_height(surface.get()) +
                             image.bytes.size();
    describe(surface.get(), image.bytes, header, plan);
    cairo_surface_t* raw = surface.get();
    c.pictures.insert(PictureKey{image.bytes, plan}, std::move(surface), size);
    c.peak = std::max(c.peak, c.pictures.cost());
    return cairo_surface_reference(raw);
}

}  // namespace

ImageSize decode_target(const Rect& box, bool stretch) {
    if (!stretch || !(box.w > 0) || !(box.h > 0)) return {};
    const auto pixels = [](double points) {
        return int(std::clamp(std::ceil(points * kDecodeDotsPerPoint - 1e-6), 1.0, double(kMaxSide)));
    };
    return {pixels(box.w), pixels(box.h)};
}

cairo_surface_t* cached_image_surface(const ImageData& image, ImageSize want) {
    const Header header = read_header(image.bytes);
    return surface_for(image, header, plan_for(header, want));
}

ImageSize picture_own_size(cairo_surface_t* picture) {
    if (const auto* own = static_cast<const ImageSize*>(cairo_surface_get_user_data(picture, &kOwnSizeKey)))
        return *own;
    return {cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)};
}

PictureDecoding decode_picture(const ImageData& image, ImageSize want) {
    const Header header = read_header(image.bytes);
    cairo_surface_t* s = surface_for(image, header, plan_for(header, want));
    PictureDecoding how{header.format, header.own,
                        {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)}};
    cairo_surface_destroy(s);
    return how;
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
    if (const SurfacePtr* known = c.surfaces.find(key)) return cairo_surface_reference(known->get());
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
    cairo_surface_t* raw = scaled.get();
    c.surfaces.insert(key, std::move(scaled), size);
    return cairo_surface_reference(raw);
}

ImageSize image_size(const ImageData& image) { return decode_picture(image, {}).own; }

void clear_image_cache() {
    {
        Cache& c = cache();
        std::lock_guard lock(c.mutex);
        c.pictures.clear();
        c.peak = 0;
    }
    ScaledCache& s = scaled_cache();
    std::lock_guard lock(s.mutex);
    s.surfaces.clear();
}

void release_image_caches() noexcept {
    cache_object.release();
    scaled_cache_object.release();
}

std::size_t image_cache_bytes() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.pictures.cost();
}

std::size_t image_cache_peak_bytes() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.peak;
}

}  // namespace tarvex::engine
