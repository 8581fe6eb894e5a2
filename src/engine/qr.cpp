/*
 * Turns text into a QR symbol with libqrencode and copies it into a square module grid framed by a
 * light quiet zone. encode validates the input, picks plain or UTF-8 ECI encoding, and fills the
 * grid; dark, to_bmp and to_item read that grid.
 */
#include "engine/qr.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "engine/bmp_writer.h"
#include "platform/error.h"

namespace tarvex::engine {

QrSymbol QrSymbol::encode(const std::string& utf8, int quiet_zone) {
    if (quiet_zone < 0 || quiet_zone > 100)
        throw Error("QR quiet zone must be 0 to 100 modules, not " + std::to_string(quiet_zone));
    if (utf8.empty()) throw Error("QR code text is empty");
    // QRcode_encodeString takes a C string, so an embedded NUL would silently cut the text.
    if (utf8.find('\0') != std::string::npos) throw Error("QR code text contains a NUL character");
    // Cleared so that an ERANGE seen below comes from this encode, not an earlier call.
    errno = 0;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(nullptr, &QRcode_free);
    // A byte without its high bit set is ASCII; a single multibyte UTF-8 character sends the text
    // down the ECI path.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        // Digits and upper-case runs in their compact modes, the rest as bytes.
        code.reset(QRcode_encodeString(utf8.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1));
    } else {
        // Other text goes as UTF-8 bytes behind the ECI designator of UTF-8
        // (26), so a scanner reads them as UTF-8 rather than guessing a
        // Japanese or Latin-1 code page.
        std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, QR_ECLEVEL_L),
                                                                &QRinput_free);
        if (!input || QRinput_appendECIheader(input.get(), 26) != 0 ||
            QRinput_append(input.get(), QR_MODE_8, int(utf8.size()),
                           reinterpret_cast<const unsigned char*>(utf8.data())) != 0)
            throw Error(errno == EINVAL || errno == ERANGE ? "QR code text is too long for any symbol"
                                                           : "QR code could not be encoded");
        code.reset(QRcode_encodeInput(input.get()));
    }
    if (!code) {
        if (errno == ERANGE) throw Error("QR code text is too long for any symbol");
        throw Error("QR code could not be encoded");
    }
    QrSymbol s;
    s.quiet_zone_ = quiet_zone;
    // One quiet zone on each side: a version 1 symbol of 21 modules with a zone of 4 gives 21 + 8
    // = 29.
    s.size_ = code->width + 2 * quiet_zone;
    s.modules_.assign(std::size_t(s.size_) * s.size_, 0);
    // Only the low bit of each libqrencode byte says whether a module is dark; the rest of the
    // byte is ignored.
    for (int r = 0; r < code->width; ++r)
        for (int c = 0; c < code->width; ++c)
            s.modules_[std::size_t(r + quiet_zone) * s.size_ + (c + quiet_zone)] =
                code->data[r * code->width + c] & 1;
    return s;
}

bool QrSymbol::dark(int row, int col) const {
    if (row < 0 || col < 0 || row >= size_ || col >= size_) return false;
    return modules_[std::size_t(row) * size_ + col] != 0;
}

std::vector<std::uint8_t> QrSymbol::to_bmp() const { return detail::bmp_1(modules_, size_, size_); }

// The item gets its own copy of the grid, so it stays valid after the symbol is gone.
BarcodeItem QrSymbol::to_item(const Rect& box, Color color) const {
    BarcodeItem item;
    item.box = box;
    item.kind = BarcodeItem::Kind::QR;
    item.modules = modules_;
    item.width = item.height = size_;
    item.color = color;
    return item;
}

}  // namespace tarvex::engine
