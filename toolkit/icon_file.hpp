#pragma once

#include <QByteArray>
#include <QImage>
#include <vector>

// The images of a .ico file, each with the colour depth it was stored at.
// Colour bitmaps of 1, 4, 8, 24 and 32 bits with their transparency masks,
// and embedded PNG images, become ARGB32 images; a damaged entry is skipped.
// Read here rather than by the image plugin, which drops the mask of 24-bit
// images.
struct IconFileImage {
    int bitCount = 0;
    QImage image;
};

std::vector<IconFileImage> readIconFile(const QByteArray& bytes);
