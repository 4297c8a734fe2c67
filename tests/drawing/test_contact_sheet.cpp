/*
 * Builds a sheet of three tiny faces in two columns, the second face without pixels, and checks
 * the layout by counting pixels of known values inside each label and picture area.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drawing/ContactSheet.h"

namespace morvex {
namespace {

TEST(ContactSheet, FacesUnderTheirLabels) {
    const std::vector<uint8_t> face(kTinyPixelBytes, 77);
    std::vector<SheetFace> faces = {{"[000]", face.data()}, {"[001]", nullptr}, {"[800]", face.data()}};
    const SheetImage sheet = MakeContactSheet(faces, FaceSize::Tiny, 2);
    // Two cells of 36 pixels and a closing gap of 4 give 76. A picture starts 4 pixels into its
    // cell, so the columns span x 4 to 36 and 40 to 72.
    EXPECT_EQ(sheet.width, 2 * 36 + 4);
    ASSERT_EQ(sheet.pixels.size(), size_t(sheet.width) * size_t(sheet.height));
    auto count = [&](int x0, int y0, int x1, int y1, uint8_t value) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += sheet.pixels[size_t(y) * size_t(sheet.width) + size_t(x)] == value;
        return n;
    };
    const int rowHeight = sheet.height / 2;
    EXPECT_GT(count(4, 0, 36, 15, 254), 20);                         // the label over the first face
    EXPECT_EQ(count(4, 15, 36, rowHeight, 77), kTinyPixelBytes);      // the first face whole
    EXPECT_EQ(count(40, 15, 72, rowHeight, 77), 0);                  // the empty cell
    EXPECT_EQ(count(4, rowHeight + 15, 36, sheet.height, 77), kTinyPixelBytes);  // the third face, second row
}

}  // namespace
}  // namespace morvex
