#pragma once
// Decoded pictures, shared by every page and output that draws them. A
// signature printed on twenty pages is decoded once.
#include <cstdint>
#include <memory>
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

//! Pixel size of a picture (decodes and caches it). Throws Error like above.
ImageSize image_size(const ImageData& image);

//! Empties the cache (pages still holding ImageData are unaffected).
void clear_image_cache();

//! Bytes currently held by decoded pictures (for tests and benchmarks).
std::size_t image_cache_bytes();

}  // namespace tarvex::engine
