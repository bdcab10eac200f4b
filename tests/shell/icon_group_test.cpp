/*
 * Reads the two programs' icon files from the source tree and checks the images they hold. One
 * test fixes the set of sizes and colour depths and the transparency of each picture; the other
 * compares the two files image by image.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <set>
#include <utility>

#include "toolkit/icon_file.hpp"

namespace {

std::vector<IconFileImage> iconFile(const char* relativePath) {
    QFile file(QStringLiteral(SOURCE_ROOT "/") + QString::fromLatin1(relativePath));
    // A failed open is recorded but does not stop the test; the read then yields no bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath;
    return readIconFile(file.readAll());
}

const char* const programIcons[] = {"pricer/ui/resources/brevant.ico",
                                    "discount_sum/ui/resources/ondrelle.ico"};

TEST(IconGroup128, HoldsNineImagesOfThreeSizesAtThreeDepthsWithMasks) {
    for (const char* path : programIcons) {
        SCOPED_TRACE(path);
        const std::vector<IconFileImage> images = iconFile(path);
        std::set<std::pair<int, int>> kinds;
        for (const IconFileImage& icon : images) {
            const int extent = icon.image.width();
            kinds.emplace(extent, icon.bitCount);
            EXPECT_EQ(icon.image.height(), extent);
            EXPECT_EQ(qAlpha(icon.image.pixel(0, 0)), 0) << "corner masked";
            EXPECT_EQ(qAlpha(icon.image.pixel(extent / 2, extent / 2)), 255) << "centre drawn";
        }
        const std::set<std::pair<int, int>> expected = {
            {48, 4}, {48, 8}, {48, 24}, {32, 4}, {32, 8}, {32, 24}, {16, 4}, {16, 8}, {16, 24}};
        // The set merges duplicates, so the count is checked separately: a tenth image repeating
        // 32 at 8 bits would leave the set unchanged.
        EXPECT_EQ(images.size(), 9u);
        EXPECT_EQ(kinds, expected);
    }
}

TEST(IconGroup128, OnlyBrevantsThirtyTwoPixel24BitImageShowsADifferentPicture) {
    const std::vector<IconFileImage> brevant = iconFile(programIcons[0]);
    const std::vector<IconFileImage> ondrelle = iconFile(programIcons[1]);
    ASSERT_EQ(brevant.size(), ondrelle.size());
    for (std::size_t i = 0; i < brevant.size(); ++i) {
        // Images are paired by position, so both files must keep them in the same order. The one
        // exception is required to differ, not just allowed to.
        const bool special = brevant[i].image.width() == 32 && brevant[i].bitCount == 24;
        EXPECT_EQ(brevant[i].image == ondrelle[i].image, !special) << i;
    }
}

}  // namespace
