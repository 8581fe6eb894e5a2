#include "engine/qr.h"

#include <qrencode.h>

#include <cerrno>
#include <memory>

#include "engine/bmp_writer.h"
#include "platform/error.h"

namespace tarvex::engine {

QrSymbol QrSymbol::encode(const std::string& utf8, int quiet_zone) {
    if (quiet_zone < 0 || quiet_zone > 100)
        throw Error("QR quiet zone must be 0 to 100 modules, not " + std::to_string(quiet_zone));
    if (utf8.empty()) throw Error("QR code text is empty");
    if (utf8.find('\0') != std::string::npos) throw Error("QR code text contains a NUL character");
    // Byte mode for anything beyond digits and upper-case letters, so the
    // symbol carries the UTF-8 bytes exactly; version chosen by length.
    errno = 0;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(utf8.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    if (!code) {
        if (errno == ERANGE) throw Error("QR code text is too long for any symbol");
        throw Error("QR code could not be encoded");
    }
    QrSymbol s;
    s.quiet_zone_ = quiet_zone;
    s.size_ = code->width + 2 * quiet_zone;
    s.modules_.assign(std::size_t(s.size_) * s.size_, 0);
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
