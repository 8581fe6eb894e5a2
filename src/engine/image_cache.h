#pragma once
// Decoded pictures, shared by every page and output that draws them. A
// signature printed on twenty pages is decoded once.
//
// A picture costs what it is drawn at, not what it was stored at: pictures
// of up to 4 million pixels decode at their own size; a larger one drawn at
// half its size or less decodes smaller, at least at the size it is drawn
// (a JPEG through the decoder's DCT scaling, any picture by averaging blocks
// of whole pixels), and no picture decodes to more than 16 million pixels.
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
    bool operator==(const ImageSize&) const = default;
};

//! The pixels a picture drawn in `box` (points) is decoded for: the box at
//! 300 dots per inch when the picture is stretched to it; {0, 0} (its own
//! size) when it is drawn at 96 dots per inch from the box's corner.
ImageSize decode_target(const Rect& box, bool stretch);

//! The picture (PNG, JPEG or BMP: 1, 4, 8, 24 or 32 bits per pixel,
//! uncompressed) decoded for drawing over `want` pixels ({0, 0}: its own
//! size), as a cairo image surface; the caller owns one reference and
//! releases it with cairo_surface_destroy. Cached by the bytes and the size
//! decoded. A JPEG decoded at its own size carries its bytes for PDF output
//! to embed as they are. Throws Error for bytes that are no picture it can
//! read.
cairo_surface_t* cached_image_surface(const ImageData& image, ImageSize want = {});

//! The own pixel size of the picture that a surface from cached_image_surface
//! shows: larger than the surface when it was decoded smaller.
ImageSize picture_own_size(cairo_surface_t* picture);

enum class PictureFormat { Png, Jpeg, Bmp };

//! How a picture is decoded for `want`.
struct PictureDecoding {
    PictureFormat format = PictureFormat::Png;
    ImageSize own;      //!< its stored pixels
    ImageSize decoded;  //!< the pixels drawn from
};

//! Decodes as cached_image_surface does (into the cache) and says how.
//! Throws Error as it does.
PictureDecoding decode_picture(const ImageData& image, ImageSize want);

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

//! Own pixel size of a picture (decodes it for its own size and caches it).
//! Throws Error like above.
ImageSize image_size(const ImageData& image);

//! Empties both caches (pages still holding ImageData are unaffected).
void clear_image_cache();
//! Frees both caches (the library's unload; see release_process_caches).
void release_image_caches() noexcept;

//! Bytes currently held by decoded pictures (for tests and benchmarks).
std::size_t image_cache_bytes();

//! The most bytes decoded pictures have held at once since the caches were
//! last emptied, a picture larger than the cache's limit included (for tests
//! and benchmarks).
std::size_t image_cache_peak_bytes();

}  // namespace tarvex::engine
