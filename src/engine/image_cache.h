#pragma once
// Decoded pictures, shared by every page and output that draws them. A
// signature printed on twenty pages is decoded once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display_list.h"

typedef struct _cairo_surface cairo_surface_t;

namespace tarvex::engine {

struct ImageSize {
    int width = 0, height = 0;  //!< pixels
};

//! The decoded picture (PNG, JPEG or BMP: 1, 4, 8, 24 or 32 bits per pixel,
//! uncompressed) as a cairo image surface; the caller owns one reference and
//! releases it with cairo_surface_destroy. Throws Error for bytes that are no
//! picture it can read.
cairo_surface_t* cached_image_surface(const ImageData& image);

//! Whether a picture from cached_image_surface holds two colours only (a
//! code symbol or line drawing as a bitmap): such pictures are drawn with
//! their pixels kept sharp.
bool is_two_colour_picture(cairo_surface_t* picture);

//! The pixels of a two-colour picture that differ from its top-left pixel
//! (its background), as a box in picture pixels [x0, x1) x [y0, y1).
struct InkBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
//! The ink box of a two-colour picture; nothing for other pictures.
std::optional<InkBox> two_colour_picture_ink(cairo_surface_t* picture);

//! `picture` (from cached_image_surface) resampled to `width` x `height`
//! device pixels, its top-left corner at (`phase_x`, `phase_y`) inside the
//! first pixel (0 <= phase < 1, to 1/64 pixel), on a transparent surface one pixel larger
//! each way. Cached by the picture's content, the size and the phase, so a
//! page image drawn again does not resample again. nullptr when it cannot be
//! made; the caller owns one reference.
cairo_surface_t* cached_scaled_surface(cairo_surface_t* picture, double width, double height,
                                       double phase_x, double phase_y);

//! Pixel size of a picture (decodes and caches it). Throws Error like above.
ImageSize image_size(const ImageData& image);

//! Empties both caches (pages still holding ImageData are unaffected).
void clear_image_cache();
//! Frees both caches (the library's unload; see release_process_caches).
void release_image_caches() noexcept;

//! Bytes currently held by decoded pictures (for tests and benchmarks).
std::size_t image_cache_bytes();

}  // namespace tarvex::engine
