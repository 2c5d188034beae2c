// Labels placed round their points, clear of each other and inside their area, and text
// colours made readable on a light ground.
#include <gtest/gtest.h>

#include "shell/colour_scheme.h"
#include "shell/label_placement.h"

namespace {

using platform::Rgb;

TEST(LabelPlacement, TakesTheFirstFreePlaceAndThinsWhatFindsNone) {
    LabelSpace space{Bounds{0, 0, 100, 100}, {}};
    Bounds a, b, c;
    // Right of the point, centred on it.
    ASSERT_TRUE(PlaceLabel(space, 50, 50, 3, 10, 8, &a));
    EXPECT_EQ(a.x, 53);
    EXPECT_EQ(a.y, 46);
    // The same point again: its right is taken, so the left.
    ASSERT_TRUE(PlaceLabel(space, 50, 50, 3, 10, 8, &b));
    EXPECT_EQ(b.x, 37);
    EXPECT_FALSE(BoundsOverlap(a, b));
    // At the right edge the label goes left rather than out of the area.
    ASSERT_TRUE(PlaceLabel(space, 95, 10, 3, 10, 8, &c));
    EXPECT_EQ(c.x, 82);
    // Every place round a point boxed in by reserved space is taken: the label is left out.
    LabelSpace full{Bounds{0, 0, 100, 100}, {}};
    ReserveLabelSpace(full, Bounds{20, 20, 60, 60});
    const std::size_t taken = full.taken.size();
    EXPECT_FALSE(PlaceLabel(full, 50, 50, 3, 10, 8, nullptr));
    EXPECT_EQ(full.taken.size(), taken);
}

TEST(LabelPlacement, ManyLabelsOnOnePointNeverOverlap) {
    LabelSpace space{Bounds{0, 0, 60, 60}, {}};
    std::vector<Bounds> placed;
    for (int i = 0; i < 20; ++i) {
        Bounds box;
        if (PlaceLabel(space, 30, 30, 2, 12, 9, &box)) placed.push_back(box);
    }
    // Beside it and a line higher and lower on either side; over and under it would meet
    // those.
    EXPECT_EQ(placed.size(), 6u);
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j) EXPECT_FALSE(BoundsOverlap(placed[i], placed[j]));
}

TEST(ReadableTextColour, DarkensLightInkOnALightGroundOnly) {
    // Io's yellow on white is darkened, keeping its hue; blue on white and any ink on a
    // darker ground stay as they are.
    const platform::Color io = ReadableTextColour(Rgb(205, 205, 40), Rgb(255, 255, 255));
    EXPECT_LT(platform::RedOf(io), 170);
    EXPECT_EQ(platform::RedOf(io), platform::GreenOf(io));
    EXPECT_GT(platform::RedOf(io), 4 * platform::BlueOf(io));
    EXPECT_EQ(ReadableTextColour(Rgb(0, 40, 220), Rgb(255, 255, 255)), Rgb(0, 40, 220));
    EXPECT_EQ(ReadableTextColour(Rgb(205, 205, 40), Rgb(0, 0, 0)), Rgb(205, 205, 40));
    EXPECT_EQ(ReadableTextColour(Rgb(140, 0, 0), Rgb(70, 0, 0)), Rgb(140, 0, 0));
}

}  // namespace
