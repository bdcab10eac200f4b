/*
 * Decodes an icon file held in memory into ARGB32 images. readIconFile checks the header, walks
 * the directory and sends each entry's data either to the PNG decoder or to bitmapImage.
 * bitmapImage works out where the palette, colour rows and mask lie, checks that they fit, and
 * merges them pixel by pixel. A null image means failure there, and the entry is left out of the
 * result.
 */
#include "toolkit/icon_file.hpp"

#include <cstdint>

namespace {

constexpr qsizetype directorySize = 6;
constexpr qsizetype entrySize = 16;
constexpr qsizetype bitmapHeaderSize = 40;

// Little-endian fields, read byte by byte: the callers have checked the
// bounds, and this keeps the reads plain for the compiler's bounds analysis.
std::uint32_t byteAt(const QByteArray& bytes, qsizetype at) {
    // Through unsigned char, so that byte 0xFF gives 255 and does not sign-extend into the higher
    // bytes of a word.
    return static_cast<unsigned char>(bytes[at]);
}

std::uint16_t word(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8);
}

std::uint32_t dword(const QByteArray& bytes, qsizetype at) {
    return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8 | byteAt(bytes, at + 2) << 16 |
           byteAt(bytes, at + 3) << 24;
}

// Rows of a bitmap are padded to whole 32-bit words.
qsizetype rowBytes(qsizetype width, int bitCount) {
    // At 1 bit, 20 pixels give 51 / 32 * 4 = 4 bytes and 33 pixels give 64 / 32 * 4 = 8.
    return (width * bitCount + 31) / 32 * 4;
}

unsigned pixelIndex(const char* row, qsizetype x, int bitCount) {
    const auto byte = static_cast<unsigned char>(row[x * bitCount / 8]);
    switch (bitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 2 reads bit 5.
            return (byte >> (7 - x % 8)) & 1u;
        case 4:
            // The even pixel of each pair is in the high half of the byte.
            return x % 2 == 0 ? byte >> 4 : byte & 0x0Fu;
        default:
            return byte;
    }
}

QImage bitmapImage(const QByteArray& bytes, qsizetype offset, qsizetype size, int width,
                   int height) {
    if (offset + bitmapHeaderSize > bytes.size() || offset + size > bytes.size()) {
        return {};
    }
    const int bitCount = word(bytes, offset + 14);
    const std::uint32_t coloursUsed = dword(bytes, offset + 32);
    // A count of zero means a full palette, 16 colours at 4 bits. Deeper images hold their colours
    // in the pixels.
    const qsizetype paletteSize =
        bitCount <= 8 ? (coloursUsed != 0 ? coloursUsed : (1u << bitCount)) : 0;
    const qsizetype palette = offset + static_cast<qsizetype>(dword(bytes, offset));
    const qsizetype colours = palette + paletteSize * 4;
    const qsizetype colourRow = rowBytes(width, bitCount);
    // The mask follows the colour rows. For 32 by 32 at 4 bits with a 40-byte header and 16
    // colours, the colours start 104 bytes in, the mask at 104 + 16 * 32 = 616, and it ends at
    // 744.
    const qsizetype mask = colours + colourRow * height;
    const qsizetype maskRow = rowBytes(width, 1);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) {
        return {};
    }
    // The mask comes last, so its end bounds the palette and colour rows as well.
    if (mask + maskRow * height > bytes.size()) {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        // Bottom-up: the file's first row is the picture's last.
        const char* row = bytes.constData() + colours + colourRow * (height - 1 - y);
        const char* maskBits = bytes.constData() + mask + maskRow * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            QRgb pixel = 0;
            if (bitCount >= 24) {
                const auto* bgr = reinterpret_cast<const unsigned char*>(row + x * bitCount / 8);
                const int alpha = bitCount == 32 ? bgr[3] : 255;
                pixel = qRgba(bgr[2], bgr[1], bgr[0], alpha);
            } else {
                const unsigned index = pixelIndex(row, x, bitCount);
                // An index beyond the palette leaves the pixel at 0, fully transparent.
                if (index < paletteSize) {
                    const auto* bgr =
                        reinterpret_cast<const unsigned char*>(bytes.constData() + palette) +
                        index * 4;
                    pixel = qRgb(bgr[2], bgr[1], bgr[0]);
                }
            }
            // A set mask bit overrides the colour, even a 32-bit pixel's own alpha.
            if (pixelIndex(maskBits, x, 1) != 0) {
                pixel = qRgba(0, 0, 0, 0);
            }
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

}  // namespace

std::vector<IconFileImage> readIconFile(const QByteArray& bytes) {
    std::vector<IconFileImage> images;
    if (bytes.size() < directorySize || word(bytes, 0) != 0 || word(bytes, 2) != 1) {
        return images;
    }
    const int count = word(bytes, 4);
    for (int index = 0; index < count; ++index) {
        const qsizetype entry = directorySize + entrySize * index;
        // Later entries would lie even further out, so the walk ends and keeps what it has.
        if (entry + entrySize > bytes.size()) {
            break;
        }
        const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData() + entry);
        // One byte cannot hold 256, so 0 stands for it.
        const int width = raw[0] != 0 ? raw[0] : 256;
        const int height = raw[1] != 0 ? raw[1] : 256;
        const int bitCount = word(bytes, entry + 6);
        const auto size = static_cast<qsizetype>(dword(bytes, entry + 8));
        const auto offset = static_cast<qsizetype>(dword(bytes, entry + 12));
        // A 32-bit qsizetype can turn a large stored value negative.
        if (offset < 0 || size < 0 || offset + size > bytes.size()) {
            continue;
        }
        QImage image;
        // The data's signature decides, not the directory; a PNG brings its own dimensions.
        if (bytes.mid(offset, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            image = QImage::fromData(bytes.mid(offset, size), "PNG")
                        .convertToFormat(QImage::Format_ARGB32);
        } else {
            image = bitmapImage(bytes, offset, size, width, height);
        }
        if (!image.isNull()) {
            // The depth reported is the directory's, with 32 standing in when it gives 0.
            images.push_back({bitCount != 0 ? bitCount : 32, image});
        }
    }
    return images;
}
