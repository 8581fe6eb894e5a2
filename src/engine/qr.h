#pragma once
// QR symbols: UTF-8 data in byte mode where needed, error correction L.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/display_list.h"

namespace tarvex::engine {

class QrSymbol {
public:
    //! Encodes `utf8` (no byte-order mark is added) with a light border of
    //! `quiet_zone` modules (0..100) on every side. Throws Error for an empty
    //! text, a text too long for any symbol, or a quiet zone out of range.
    static QrSymbol encode(const std::string& utf8, int quiet_zone = 4);

    //! Modules per side, quiet zone included (21 + 2 * 4 = 29 for version 1).
    int size() const { return size_; }
    int quiet_zone() const { return quiet_zone_; }
    //! Whether the module at (row, col) is dark; the quiet zone and anything
    //! outside the symbol is light.
    bool dark(int row, int col) const;

    //! A Windows bitmap, one pixel per module, dark modules black
    //! (0, 0, 0) and every other pixel white (255, 255, 255).
    std::vector<std::uint8_t> to_bmp() const;

    //! A display-list barcode of this symbol filling `box` (square modules).
    BarcodeItem to_item(const Rect& box, Color color = kBlack) const;

private:
    int size_ = 0, quiet_zone_ = 0;
    std::vector<std::uint8_t> modules_;  //!< size_ * size_, row-major, 1 = dark
};

}  // namespace tarvex::engine
