// The Map page of a solar eclipse (the track, drags and taps), the Info page at a place and
// the Diagram globe under the stylus, on a small generated world map.
#include "eclipses/eclipse_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "astro/angle_text.h"
#include "astro/time_scales.h"
#include "core/number_text.h"
#include "eclipses/central_line.h"
#include "eclipses/eclipse_form_fixture.h"
#include "eclipses/eclipse_form_state.h"
#include "eclipses/eclipse_math.h"
#include "eclipses/eclipse_page_text.h"
#include "eclipses/local_circumstances.h"
#include "eclipses/published_eclipses.h"
#include "eclipses/umbra_ground.h"
#include "platform/headless.h"
#include "platform/paths.h"
#include "platform/picture.h"
#include "shell/colour_scheme.h"
#include "shell/draw_targets.h"
#include "shell/world_map.h"
#include "support/fifo_watch.h"
#include "support/fixture_files.h"
#include "support/popup_taps.h"

using namespace eclipse_form;
using namespace eclipse_test;

namespace {

class EclipseMapTest : public EclipseFormTest {
protected:
    void SetUp() override {
        withWorldMap = true;
        EclipseFormTest::SetUp();
    }
    void OpenAt(int year, int month, int day) {
        row = OpenAtDate(year, month, day);
        ASSERT_GE(row, 0);
    }
    void PenDown(int x, int y) {
        platform::headless::PenDown(platform::ClientToScreen(formWindow, {x, y}));
        RunUntilIdle();
    }
    void PenMove(int x, int y) {
        platform::headless::PenMove(platform::ClientToScreen(formWindow, {x, y}));
        RunUntilIdle();
    }
    void PenUp(int x, int y) {
        platform::headless::PenUp(platform::ClientToScreen(formWindow, {x, y}));
        RunUntilIdle();
    }
    void TapAt(int x, int y) {
        PenDown(x, y);
        PenUp(x, y);
    }
    // Whether GetLocalEclipse finds the axis on the Earth `minutes` after a record.
    static bool HitsAt(const TrackRecord& r, int minutes, const EclipseEntry& e) {
        int y = e.year, m = e.month, d = e.day, h = 0, mi = 0;
        AddMinutes(&y, &m, &d, &h, &mi, static_cast<int>(std::lround(r.hours * 60.0)) + minutes);
        LocalEclipse ground;
        return GetLocalEclipse(MakeInstant(UtObserver(CurrentObserver()), y, m, d, h, mi), &ground) != 0;
    }
    // UT hours of "... at %dh%02dm%02d UT..." in a recorded text.
    static double BoxHours(const char* prefix) {
        const int i = FindPageText(prefix);
        if (i < 0) return -1.0;
        int h, m, s;
        const char* at = std::strstr(eclipsePageTexts.items[i].text, " at ");
        if (!at || std::sscanf(at, " at %dh%dm%d", &h, &m, &s) != 3) return -1.0;
        return h + m / 60.0 + s / 3600.0;
    }
    // The pixels of the map's rectangle, row by row.
    std::vector<std::uint16_t> MapPixels() {
        std::vector<std::uint16_t> pixels;
        for (int y = eclipseForm.mapRect[1]; y < eclipseForm.mapRect[1] + eclipseForm.mapRect[3]; ++y)
            for (int x = eclipseForm.mapRect[0]; x < eclipseForm.mapRect[0] + eclipseForm.mapRect[2]; ++x)
                pixels.push_back(PixelAt(x, y));
        return pixels;
    }
    int row = -1;
};

TEST_F(EclipseMapTest, TrackOf2024IsInTimeOrderAlongTheCentralLine) {
    OpenAt(2024, 4, 8);
    const EclipseEntry before = eclipseForm.eclipseList[row];
    Pick(kPagePopup, kPageList, kPageMap);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
    const EclipseFormState& formState = eclipseForm;
    const ComputedEclipse& computed = computedEclipse;
    ASSERT_GT(computed.trackCount, 30);
    ASSERT_LE(computed.trackCount, kTrackCapacity);
    const EclipseEntry& e = formState.eclipseList[row];
    EXPECT_EQ(e.year, before.year);
    EXPECT_EQ(e.month, before.month);
    EXPECT_EQ(e.day, before.day);
    EXPECT_EQ(e.hour, before.hour);
    EXPECT_EQ(e.minute, before.minute);
    const double deltaT = GetDeltaT(e.year, e.month, e.day);
    for (int i = 0; i < computed.trackCount; ++i) {
        const TrackRecord& r = computed.trackTable[i];
        if (i > 0) {
            EXPECT_NEAR(r.hours - computed.trackTable[i - 1].hours, 5.0 / 60.0, 1e-9) << i;
        }
        // The centre is the central line's point at the record's instant, within a km, near
        // sunrise and sunset too (the shadow then races over the ground).
        double latitude, longitude, duration, width;
        ASSERT_EQ(GetCentralLinePoint(computed.elements, r.hours, deltaT, &latitude, &longitude, &duration, &width), 1)
            << i;
        const double dx = std::remainder(r.longitude - longitude, 360.0) * std::cos(latitude * test_units::kDeg);
        EXPECT_LT(std::hypot(dx, r.latitude - latitude) * 111.2, 1.0) << i;
    }
    // The first and the last records are where the axis still meets the Earth.
    bool before0 = true, after0 = true;
    Call([&] {
        before0 = HitsAt(computed.trackTable[0], -5, e);
        after0 = HitsAt(computed.trackTable[computed.trackCount - 1], 5, e);
    });
    EXPECT_FALSE(before0);
    EXPECT_FALSE(after0);
    // A redraw computes nothing again.
    const int count = computed.trackCount;
    Pick(kPagePopup, kPageList, kPageMap);
    EXPECT_EQ(computed.trackCount, count);
}

TEST_F(EclipseMapTest, TrackAcrossMidnightAndTheDateLineStaysWholeAndUnjoinedAtTheSeam) {
    // NASA: greatest 23:53 UT at 49.1 N 176.3 E.
    OpenAt(2012, 5, 20);
    Pick(kPagePopup, kPageList, kPageMap);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
    const EclipseFormState& formState = eclipseForm;
    const ComputedEclipse& computed = computedEclipse;
    const EclipseEntry& e = formState.eclipseList[row];
    EXPECT_EQ(e.day, 20);
    EXPECT_EQ(e.month, 5);
    EXPECT_EQ(formState.listYear, 2012);
    EXPECT_EQ(formState.listMonth, 1);
    EXPECT_EQ(formState.listDay, 1);
    ASSERT_GT(computed.trackCount, 20);
    EXPECT_LT(computed.trackTable[0].hours, 24.0);
    EXPECT_GT(computed.trackTable[computed.trackCount - 1].hours, 24.0);
    bool crossed = false;
    for (int i = 1; i < computed.trackCount; ++i) {
        EXPECT_GT(computed.trackTable[i].hours, computed.trackTable[i - 1].hours);
        crossed |= std::fabs(computed.trackTable[i].longitude - computed.trackTable[i - 1].longitude) > 180.0;
    }
    EXPECT_TRUE(crossed);
    bool before0 = true, after0 = true;
    Call([&] {
        before0 = HitsAt(computed.trackTable[0], -5, e);
        after0 = HitsAt(computed.trackTable[computed.trackCount - 1], 5, e);
    });
    EXPECT_FALSE(before0);
    EXPECT_FALSE(after0);

    // Two records on both sides of 180 degrees with the seam left of the screen lie a whole
    // map apart, both off the screen: no line of theirs may cross the view. Two neighbours
    // on the screen are joined.
    auto blackAfter = [&](double west, double east) {
        Call([&] {
            ComputedEclipse& st = computedEclipse;
            for (int i = 0; i < 2; ++i) {
                TrackRecord& r = st.trackTable[i];
                r = TrackRecord{};
                r.latitude = 49.0;
                r.longitude = i == 0 ? west : east;
                r.hours = 24.0 + i / 12.0;
                for (int k = 0; k < kTrackLevelRows; ++k) r.rows[k] = 200 + 20 * k;
            }
            st.trackCount = 2;
            eclipseForm.mapOffsetX = -1000;
            eclipseForm.mapOffsetY = 0;
            DrawOnForm(formWindow, [] { DrawEclipseMap(1, eclipseForm.mapRect); });
        });
        int black = 0;
        for (int y = formState.mapRect[1]; y < formState.mapRect[1] + formState.mapRect[3]; ++y)
            for (int x = 0; x < formState.mapRect[2]; ++x) black += PixelAt(x, y) == 0;
        return black;
    };
    EXPECT_EQ(blackAfter(179.5, -179.5), 0);
    EXPECT_GT(blackAfter(30.0, 28.0), 100);
}

TEST_F(EclipseMapTest, DragsScrollTheMapAndTapsShowTheLocalEclipse) {
    OpenAt(2024, 4, 8);
    Pick(kPagePopup, kPageList, kPageMap);
    EclipseFormState& formState = eclipseForm;
    ComputedEclipse& computed = computedEclipse;
    const int rectY = formState.mapRect[1];
    EXPECT_EQ(rectY, 24);
    // The map is centred on the central point.
    double longitude, latitude;
    WorldMapPlaceAt(formState.mapRect[2] / 2, rectY + formState.mapRect[3] / 2,
                    Bounds{0, rectY, formState.mapRect[2], formState.mapRect[3]}, formState.mapOffsetX,
                    formState.mapOffsetY, &longitude, &latitude);
    EXPECT_NEAR(longitude, computed.centralLongitude, 0.3);
    EXPECT_NEAR(latitude, computed.centralLatitude, 0.3);

    // 117 W, 33 N: a partial eclipse. A wobble of 3 pixels is still a tap.
    const int x = formState.mapOffsetX + static_cast<int>((180.0 - 117.0) * kWorldMapPixelsPerDegreeX + 0.5);
    const int y = rectY + formState.mapOffsetY + static_cast<int>((90.0 - 33.0) * kWorldMapPixelsPerDegreeY + 0.5);
    ASSERT_GT(x, 0);
    ASSERT_LT(x, 240);
    PenDown(x, y);
    PenMove(x + 3, y);
    PenUp(x, y);
    EXPECT_NEAR(formState.typedLongitude, 117.0, 0.2);
    EXPECT_NEAR(formState.typedLatitude, 33.0, 0.2);
    EXPECT_EQ(Text(kLongitude).substr(0, 3), "116");
    EXPECT_EQ(Text(kLongitude).back(), 'W');
    EXPECT_EQ(Text(kLatitude).back(), 'N');
    ASSERT_GE(FindPageText("At 116"), 0);
    LocalEclipse local;
    Call([&] {
        const EclipseEntry& e = formState.eclipseList[row];
        const Instant toTheMinute =
            MakeInstant(UtObserver(CurrentObserver()), e.year, e.month, e.day, e.hour, e.minute);
        FindLocalContacts(toTheMinute, &local, formState.typedLatitude, formState.typedLongitude);
    });
    EXPECT_NEAR(BoxHours("Partial Start"), local.outerStart, 30.0 / 3600.0);
    EXPECT_NEAR(BoxHours("Greatest"), local.maxTime, 30.0 / 3600.0);
    EXPECT_NEAR(BoxHours("Partial End"), local.outerEnd, 30.0 / 3600.0);
    const int percent = FindPageText("Greatest");
    ASSERT_GE(percent, 0);
    EXPECT_NE(std::strstr(eclipsePageTexts.items[percent].text, "%"), nullptr);

    // Four pixels make a drag: the map follows and no tap comes after it.
    const int offsetX = formState.mapOffsetX;
    const double typed = formState.typedLongitude;
    PenDown(120, 150);
    PenMove(124, 150);
    PenUp(124, 150);
    EXPECT_EQ(formState.mapOffsetX, offsetX + 4);
    EXPECT_EQ(formState.typedLongitude, typed);
    EXPECT_EQ(formState.penDragged, 0);

    // Past the top and the bottom the map stops; sideways it goes round.
    for (int i = 0; i < 6; ++i) {
        PenDown(120, 40);
        PenMove(120, 290);
        PenUp(120, 290);
    }
    EXPECT_EQ(formState.mapOffsetY, 0);
    for (int i = 0; i < 6; ++i) {
        PenDown(120, 290);
        PenMove(120, 40);
        PenUp(120, 40);
    }
    EXPECT_EQ(formState.mapOffsetY, formState.mapRect[3] - kWorldMapHalf);
    for (int i = 0; i < 12; ++i) {
        PenDown(230, 150);
        PenMove(10, 150);
        PenUp(10, 150);
        EXPECT_GT(formState.mapOffsetX, -kWorldMapHalf);
        EXPECT_LT(formState.mapOffsetX, kWorldMapHalf);
    }
    // A tap outside the map draws nothing.
    int result = -1;
    const int texts = eclipsePageTexts.count;
    Call([&] { DrawOnForm(formWindow, [&] { result = HandleEclipsePenUp(120, 310); }); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(eclipsePageTexts.count, texts);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// The map's two pictures are decoded once for the run and drawn from where they were
// decoded: the page opened again in a new form draws from the same ones, and a change of
// colour scheme, which lets the run's pictures go, has them decoded and found again.
TEST_F(EclipseMapTest, TheWorldMapIsDecodedOnceAndFoundAgainAfterASchemeChange) {
    const auto land = [this] {
        const int y = eclipseForm.mapRect[1] + eclipseForm.mapRect[3] / 2;
        int n = 0;
        for (int x = 0; x < eclipseForm.mapRect[2]; ++x) n += PixelAt(x, y) == kMapLand;
        return n;
    };
    const auto decoded = [this] {
        const DrawWindow* west = nullptr;
        Call([&west] { west = CachedBitmap(kWorldMapWestBitmap); });
        return west;
    };
    OpenAt(2024, 4, 8);
    Pick(kPagePopup, kPageList, kPageMap);
    const DrawWindow* west = decoded();
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(eclipseForm.mapHalves.west, west) << "drawn from the decoded picture, not a copy of it";
    const int shown = land();
    EXPECT_GT(shown, 20);

    Command(kBack);
    OpenAt(2024, 4, 8);
    Pick(kPagePopup, kPageList, kPageMap);
    EXPECT_EQ(decoded(), west) << "not decoded again";
    EXPECT_EQ(eclipseForm.mapHalves.west, west);

    Call([] { CreateSchemeBrushes(); });
    Command(kListButton);
    Pick(kPagePopup, kPageList, kPageMap);
    EXPECT_EQ(eclipseForm.mapHalves.pictures, PictureCacheGeneration());
    EXPECT_EQ(eclipseForm.mapHalves.west, decoded());
    EXPECT_EQ(land(), shown);
}

// The halves' raw pixels, made at set-up, are read in place of decoding the pictures and
// draw the same map; raw pixels made from another picture are not taken.
TEST_F(EclipseMapTest, TheMapDrawnFromTheRawPixelsIsTheMapDecoded) {
    const fs::path generated = resources / "bitmaps" / "generated";
    const auto shown = [this] {
        Command(kListButton);
        Call([] { ClearPictureCache(); });
        Pick(kPagePopup, kPageList, kPageMap);
        return MapPixels();
    };
    const auto land = [](const std::vector<std::uint16_t>& pixels) { return std::count(pixels.begin(), pixels.end(), kMapLand); };
    OpenAt(2024, 4, 8);
    const std::vector<std::uint16_t> decoded = shown();
    ASSERT_GT(land(decoded), 20);
    for (const char* half : {"6015.png", "6016.png"}) ASSERT_TRUE(platform::SaveRawPicture(generated / half));
    EXPECT_EQ(shown(), decoded);

    // The pixels of the raw file are what is shown: made land but for the top-left one,
    // the sea the halves are laid down without (it starts the last of the rows, which run
    // from the bottom of the picture up), the map is land.
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(generated / "6015.raw16", bytes));
    const std::size_t topLeft = bytes.size() - static_cast<std::size_t>(platform::SurfaceStride(1207));
    const std::uint16_t sea = static_cast<std::uint16_t>(bytes[topLeft] | bytes[topLeft + 1] << 8);
    for (std::size_t i = 24; i + 1 < bytes.size(); i += 2) {
        const std::uint16_t pixel = i == topLeft ? sea : kMapLand;
        bytes[i] = static_cast<std::uint8_t>(pixel & 0xFF);
        bytes[i + 1] = static_cast<std::uint8_t>(pixel >> 8);
    }
    ASSERT_TRUE(platform::WriteFileAtomically(generated / "6015.raw16", bytes.data(), bytes.size()));
    EXPECT_GT(land(shown()), land(decoded) + 1000);

    // Raw pixels made from another picture are passed over: the picture is decoded.
    platform::Surface other = platform::MakeSurface(1207, 1207);
    ASSERT_TRUE(platform::SavePng(other, generated / "other.png"));
    ASSERT_TRUE(platform::SaveRawPicture(generated / "other.png"));
    fs::rename(generated / "other.raw16", generated / "6015.raw16");
    EXPECT_EQ(shown(), decoded);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// The halves' raw pixels changed on disk while the run holds the map it read from them, in
// place as cp or rsync --inplace would (cut to half, to their header or to nothing, or
// copied over by a shorter file or by another picture's of the same size): the page drawn
// again shows the map as it was read, and once the run lets its pictures go the halves are
// decoded from their pictures, the same map again.
TEST_F(EclipseMapTest, RawPixelsChangedOnDiskLeaveTheMapAsItWasRead) {
    const fs::path generated = resources / "bitmaps" / "generated";
    const auto rawOf = [&](const platform::Surface& picture, const char* name) {
        EXPECT_TRUE(platform::SavePng(picture, generated / name));
        EXPECT_TRUE(platform::SaveRawPicture(generated / name));
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(platform::RawPicturePath(generated / name), bytes));
        return bytes;
    };
    const std::vector<std::uint8_t> sameSize = rawOf(platform::MakeSurface(1207, 1207), "other.png");
    const std::vector<std::uint8_t> shorter = rawOf(platform::MakeSurface(300, 300), "small.png");
    const auto copyOver = [](const std::vector<std::uint8_t>& bytes) {
        return [&bytes](const fs::path& raw) {
            std::ofstream(raw, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
    };
    const auto cutTo = [](std::uintmax_t size) {
        return [size](const fs::path& raw) { fs::resize_file(raw, size); };
    };
    const std::uintmax_t whole = 24 + static_cast<std::uintmax_t>(platform::SurfaceStride(kWorldMapHalf)) * kWorldMapHalf;
    const struct {
        const char* what;
        std::function<void(const fs::path&)> change;
    } cases[] = {
        {"cut to half", cutTo(whole / 2)},
        {"cut to the header", cutTo(24)},
        {"emptied", cutTo(0)},
        {"a shorter file copied over", copyOver(shorter)},
        {"a file of the same size copied over", copyOver(sameSize)},
    };
    OpenAt(2024, 4, 8);
    Pick(kPagePopup, kPageList, kPageMap);
    const std::vector<std::uint16_t> decoded = MapPixels();
    ASSERT_GT(std::count(decoded.begin(), decoded.end(), kMapLand), 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* half : {"6015.png", "6016.png"}) ASSERT_TRUE(platform::SaveRawPicture(generated / half));
        Command(kListButton);
        Call([] { ClearPictureCache(); });
        Pick(kPagePopup, kPageList, kPageMap);
        ASSERT_EQ(MapPixels(), decoded) << "read from the raw pixels";
        for (const char* raw : {"6015.raw16", "6016.raw16"}) c.change(generated / raw);
        Command(kListButton);
        Pick(kPagePopup, kPageList, kPageMap);
        EXPECT_EQ(MapPixels(), decoded) << "drawn again";
        PenDown(120, 150);
        PenMove(60, 150);
        PenMove(120, 150);
        PenUp(120, 150);
        EXPECT_EQ(MapPixels(), decoded) << "dragged there and back";
        Command(kListButton);
        Call([] { ClearPictureCache(); });
        Pick(kPagePopup, kPageList, kPageMap);
        EXPECT_EQ(MapPixels(), decoded) << "read again";
    }
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// A pipe left in place of a half's raw pixels is passed over, without waiting for a
// writer: the half is decoded from its picture and the map is the same.
TEST_F(EclipseMapTest, APipeInPlaceOfTheRawPixelsOpensTheMapFromThePicture) {
    const fs::path generated = resources / "bitmaps" / "generated";
    OpenAt(2024, 4, 8);
    Pick(kPagePopup, kPageList, kPageMap);
    const std::vector<std::uint16_t> decoded = MapPixels();
    ASSERT_GT(std::count(decoded.begin(), decoded.end(), kMapLand), 20);

    ASSERT_TRUE(platform::SaveRawPicture(generated / "6016.png"));
    FifoWatch pipe(generated / "6015.raw16");
    ASSERT_TRUE(pipe.Made());
    Command(kListButton);
    Call([] { ClearPictureCache(); });
    Pick(kPagePopup, kPageList, kPageMap);
    EXPECT_FALSE(pipe.Waited()) << "the page waited on the pipe";
    EXPECT_EQ(eclipseForm.page, kPageMap);
    ASSERT_NE(eclipseForm.mapHalves.west, nullptr);
    EXPECT_EQ(MapPixels(), decoded);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// Without the map's pictures a graticule stands in for them, the page works on, and the
// missing map is named once a run, however often the page is drawn.
TEST_F(EclipseMapTest, MissingMapPicturesLeaveAGraticuleThatStillWorks) {
    fs::remove(resources / "bitmaps" / "generated" / "6015.png");
    fs::remove(resources / "bitmaps" / "generated" / "6016.png");
    OpenAt(2024, 4, 8);
    Pick(kPagePopup, kPageList, kPageMap);
    const std::vector<std::string> missing = {
        "The Earth map could not be loaded.\nThe map pictures 6015 and 6016 of the resources are missing or "
        "damaged.\nThe map is drawn without its land."};
    EXPECT_EQ(ReportTexts(), missing);
    EXPECT_GT(computedEclipse.trackCount, 30);
    EXPECT_EQ(eclipseForm.mapHalves.west, nullptr);
    int lines = 0;
    for (int x = 0; x < 240; ++x) lines += PixelAt(x, 100) == Px(28, 28, 30);
    EXPECT_GT(lines, 0);

    PenDown(120, 150);
    PenMove(60, 150);
    PenUp(60, 150);
    Command(kListButton);
    Call([] { ClearPictureCache(); });
    Pick(kPagePopup, kPageList, kPageMap);
    EXPECT_EQ(eclipseForm.page, kPageMap);
    EXPECT_EQ(ReportTexts(), missing) << "told once a run";
}

TEST_F(EclipseMapTest, InfoPageAtAPlaceAndTime) {
    OpenAt(2024, 4, 8);
    Command(kInfoButton);
    // Outside the central eclipse: the explanation with the time of greatest eclipse.
    SetText(kTime, "12:00:00");
    Command(kTimeSet);
    ASSERT_GE(FindPageText("No central eclipse at this time."), 0);
    EXPECT_NE(std::strstr(eclipsePageTexts.items[FindPageText("No central")].text, "is at 18:17 UT"), nullptr);

    // A place with a partial eclipse, then one on the central line.
    SetText(kLatitude, "33\xB0" "00.0 N");
    SetText(kLongitude, "117\xB0" "00.0 W");
    Command(kPlaceSet);
    ASSERT_GE(FindPageText("(Eclipse at "), 0);
    EXPECT_LT(FindPageText("(Total Eclipse"), 0);
    EXPECT_GE(FindPageText("  Partial from"), 0);
    EXPECT_LT(FindPageText("  Total from"), 0);

    SetText(kLatitude, "25\xB0" "17.0 N");
    SetText(kLongitude, "104\xB0" "08.0 W");
    Command(kPlaceSet);
    ASSERT_GE(FindPageText("(Total Eclipse m=1.0"), 0);
    // The umbra's lines in their order, then the transit.
    int previous = -1;
    for (const char* text : {"Alt ", "04m", " ", "Ellipse umbra", "  \xDF: ", "  a: ", "  b: ", "  L: ", "  half Diam: ",
                             "Umbra transit", "(Total Eclipse m=1.0", "  Partial from", "  Total from"}) {
        const int at = FindPageText(text, previous + 1);
        EXPECT_GT(at, previous) << text;
        if (at > previous) previous = at;
    }
    const int centre = FindPageText("04m");
    ASSERT_GE(centre, 0);
    EXPECT_NE(std::strstr(eclipsePageTexts.items[centre].text, " on center "), nullptr);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// A place's eclipse by an independent ephemeris (tests/data/eclipses/local_eclipse_reference.txt,
// tools/event_reference/make_local_eclipse_fixture.js): contacts and greatest eclipse in UT
// hours of the date, -1 where a phase does not happen.
struct PlaceReference {
    std::string name;
    int year, month, day;
    double latitude, longitudeWest, deltaT;
    double c1, c2, greatest, c3, c4, magnitude, obscuration;
};

std::vector<PlaceReference> ReadPlaceReferences() {
    std::vector<PlaceReference> rows;
    for (const auto& w : ReadFixtureWords("eclipses/local_eclipse_reference.txt")) {
        EXPECT_EQ(w.size(), 14u);
        if (w.size() != 14u) continue;
        auto d = [&](int i) { return std::stod(w[i]); };
        rows.push_back({w[0], std::stoi(w[1]), std::stoi(w[2]), std::stoi(w[3]), d(4), d(5), d(6), d(7), d(8), d(9),
                        d(10), d(11), d(12), d(13)});
    }
    EXPECT_EQ(rows.size(), 7u);
    return rows;
}

// The Info page driven as the user drives it: the eclipse picked by a tap on its row, the
// page by its button, the place typed into its fields and set with its button.
class EclipseInfoAtPlaceTest : public EclipseMapTest {
protected:
    // Every setting the page reads: Delta T (the user's value serves the observing year)
    // and the hour format of the contacts.
    void UseSettings(int year, double deltaT) {
        Call([=] {
            PinDeltaT(year, deltaT);
            SetPreferenceWord(pref::hourFormat, 1);
        });
    }
    // A tap on the field opens the text pad; the text is typed and entered.
    void TypeByTap(int id, const std::string& text) {
        TapWindow(Item(id));
        RunUntilIdle();
        ASSERT_EQ(platform::ModalStack().size(), 1u) << "field " << id << " opens no text pad";
        const platform::Window pad = platform::ModalStack()[0];
        Call([=] { platform::SetWindowText(platform::GetDialogItem(pad, kTextInputEdit), ""); });
        Type(text);
        Key(platform::kKeyReturn);
        RunUntilIdle();
    }
    void TapButton(int id) {
        ASSERT_TRUE(Visible(id)) << "button " << id << " is not shown";
        TapWindow(Item(id));
        RunUntilIdle();
    }
    // Eclipses of the year, the eclipse's row, its Info page.
    void OpenInfo(int year, int month, int day) {
        Open();
        TypeByTap(kYear, std::to_string(year));
        row = RowOf(year, month, day);
        ASSERT_GE(row, 0);
        ASSERT_TRUE(popup_taps::TapRow(Item(kList), row));
        RunUntilIdle();
        ASSERT_EQ(eclipseForm.selectedRow, row);
        TapButton(kInfoButton);
        ASSERT_EQ(eclipseForm.page, kPageInfo);
    }
    // Degrees and minutes as a user types them: "38 43.200 N".
    static std::string Typed(double degrees, char positive, char negative) {
        const double a = std::fabs(degrees);
        const int whole = static_cast<int>(a);
        char text[32];
        std::snprintf(text, sizeof text, "%d %.3f %c", whole, (a - whole) * 60.0, degrees < 0.0 ? negative : positive);
        return text;
    }
    void SetPlace(double latitude, double longitudeWest) {
        TypeByTap(kLatitude, Typed(latitude, 'N', 'S'));
        TypeByTap(kLongitude, Typed(longitudeWest, 'W', 'E'));
        TapButton(kPlaceSet);
    }
    void SetTime(const std::string& text) {
        TypeByTap(kTime, text);
        TapButton(kTimeSet);
    }
    // UT hours of "hh:mm:ss"; -1 for another text.
    static double Hours(const std::string& text) {
        int h, m, s;
        return std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? h + m / 60.0 + s / 3600.0 : -1.0;
    }
    // The two hours after a page's label ("  Partial from" 17:39:21 19:29:10); -1 without it.
    static void Span(const char* label, double* from, double* to) {
        *from = *to = -1.0;
        const int i = FindPageText(label);
        if (i < 0 || i + 2 >= eclipsePageTexts.count) return;
        *from = Hours(eclipsePageTexts.items[i + 1].text);
        *to = Hours(eclipsePageTexts.items[i + 2].text);
    }
    // The magnitude of "(Eclipse at 94%, m=0.950)" or "(Total Eclipse m=1.004)"; the
    // percentage when asked.
    static double Magnitude(int* percent = nullptr) {
        for (int i = 0; i < eclipsePageTexts.count; ++i) {
            const char* text = eclipsePageTexts.items[i].text;
            const char* m = std::strstr(text, "m=");
            if (text[0] != '(' || !m) continue;
            if (percent && std::sscanf(text, "(Eclipse at %d%%", percent) != 1) *percent = 100;
            return std::atof(m + 2);
        }
        return -9.0;
    }
};

// A typed place gets its contacts, greatest eclipse, magnitude and obscuration, wherever
// the shadow's axis is at that time: Lisbon (partial, after the axis has left the Earth),
// Ibiza (totality with the Sun 3 degrees up), Cape Town (a shallow partial eclipse of an
// annular one) and four partial eclipses just outside the umbra's path (Madrid,
// Ittoqqortoormiit, Toronto, Aswan: 99.6 to 99.97 %, which read 100 %), against
// astronomy-engine. Cape Town's shallow contacts move about 5 s for an arcsecond of the
// Moon's place, the difference of the two programs' Sun and Moon radii.
TEST_F(EclipseInfoAtPlaceTest, ATypedPlaceGetsItsEclipseAsAnIndependentEphemerisGivesIt) {
    for (const PlaceReference& ref : ReadPlaceReferences()) {
        SCOPED_TRACE(ref.name);
        const double tolerance = (ref.magnitude < 0.5 ? 8.0 : 4.0) / 3600.0;
        UseSettings(ref.year, ref.deltaT);
        OpenInfo(ref.year, ref.month, ref.day);
        ClearRecordedReports();
        SetPlace(ref.latitude, ref.longitudeWest);
        EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
        // The page's time is the place's greatest eclipse.
        EXPECT_NEAR(Hours(Text(kTime)), ref.greatest, tolerance) << Text(kTime);
        double from, to;
        Span("  Partial from", &from, &to);
        EXPECT_NEAR(from, ref.c1, tolerance);
        EXPECT_NEAR(to, ref.c4, tolerance);
        Span("  Total from", &from, &to);
        if (ref.c2 < 0.0) {
            EXPECT_EQ(from, -1.0) << "a partial eclipse has no central phase";
        } else {
            EXPECT_NEAR(from, ref.c2, tolerance);
            EXPECT_NEAR(to, ref.c3, tolerance);
        }
        int percent = -1;
        const double magnitude = Magnitude(&percent);
        EXPECT_NEAR(magnitude, ref.magnitude, 0.01);
        EXPECT_NEAR(percent, ref.obscuration, 1.0);
        if (ref.c2 < 0.0) {
            // Madrid's 99.97 % is partial: never 100 %, nor a magnitude of 1.000.
            EXPECT_LT(percent, 100);
            EXPECT_LT(magnitude, 1.0);
        }
        Call([] { GotoForm(FormId::Home); });
        RunUntilIdle();
    }
}

// The block of the shadow's axis follows the page's time and says when the axis is off the
// Earth; the place and its eclipse stay with a typed time.
TEST_F(EclipseInfoAtPlaceTest, ATypedTimeKeepsThePlaceAndTheAxisBlockFollowsTheTime) {
    UseSettings(2026, 69.0);
    OpenInfo(2026, 8, 12);
    // Ibiza: its greatest eclipse, then a time while the axis crosses Spain.
    SetPlace(38.9067, -1.4206);
    const std::string latitude = Text(kLatitude), longitude = Text(kLongitude);
    EXPECT_EQ(latitude, "38\xB0" "54.4 N");
    EXPECT_EQ(longitude, "01\xB0" "25.2 E");
    double c2, c3;
    Span("  Total from", &c2, &c3);
    ASSERT_GT(c2, 0.0);
    SetTime("18:20:00");
    EXPECT_EQ(Text(kTime), "18:20:00");
    EXPECT_EQ(Text(kLatitude), latitude);
    EXPECT_EQ(Text(kLongitude), longitude);
    double from, to;
    Span("  Total from", &from, &to);
    EXPECT_EQ(from, c2);
    EXPECT_EQ(to, c3);
    EXPECT_LT(FindPageText("No central eclipse"), 0);
    const int centre = FindPageText("Alt ") + 1;
    ASSERT_GT(centre, 0);
    int minutes = -1, seconds = -1, speed = -1;
    EXPECT_EQ(std::sscanf(eclipsePageTexts.items[centre].text, "%dm%ds on center %dkm/h", &minutes, &seconds, &speed), 3)
        << eclipsePageTexts.items[centre].text;
    EXPECT_GT(minutes * 60 + seconds, 30);
    EXPECT_GT(speed, 1000);

    // Lisbon at its greatest eclipse, after the axis has left the Earth: the block says so,
    // and the place's eclipse follows it.
    SetPlace(38.72, 9.14);
    const int none = FindPageText("No central eclipse at this time.");
    ASSERT_GE(none, 0);
    EXPECT_LT(FindPageText("Alt "), 0);
    const int transit = FindPageText("Umbra transit");
    EXPECT_GT(transit, none);
    Span("  Partial from", &from, &to);
    EXPECT_GT(from, 17.5);
    EXPECT_GT(to, 19.0);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// The box of a tap on the map and the Info page its button opens give the place the same
// eclipse: Lisbon, tapped once the map is dragged to it.
TEST_F(EclipseInfoAtPlaceTest, TheMapsInfoButtonShowsTheEclipseOfItsBox) {
    UseSettings(2026, 69.0);
    OpenInfo(2026, 8, 12);
    TapButton(kMapButton);
    ASSERT_EQ(eclipseForm.page, kPageMap);
    const EclipseFormState& formState = eclipseForm;
    const int rectY = formState.mapRect[1], middle = rectY + formState.mapRect[3] / 2;
    auto lisbon = [&](int* x, int* y) {
        *x = formState.mapOffsetX + static_cast<int>((180.0 - 9.14) * kWorldMapPixelsPerDegreeX + 0.5);
        *y = rectY + formState.mapOffsetY + static_cast<int>((90.0 - 38.72) * kWorldMapPixelsPerDegreeY + 0.5);
    };
    int x, y;
    lisbon(&x, &y);
    PenDown(x < 120 ? 60 : 180, middle);
    PenMove((x < 120 ? 60 : 180) + 120 - x, middle + (middle - y));
    PenUp((x < 120 ? 60 : 180) + 120 - x, middle + (middle - y));
    lisbon(&x, &y);
    ASSERT_NEAR(x, 120, 2);
    ASSERT_NEAR(y, middle, 2);
    TapAt(x, y);
    const double start = BoxHours("Partial Start"), greatest = BoxHours("Greatest"), end = BoxHours("Partial End");
    ASSERT_GT(start, 17.5);
    int boxPercent = -1;
    const int line = FindPageText("Greatest");
    ASSERT_GE(line, 0);
    const char* comma = std::strstr(eclipsePageTexts.items[line].text, ", ");
    ASSERT_NE(comma, nullptr);
    boxPercent = std::atoi(comma + 2);

    TapButton(kInfoAtTap);
    ASSERT_EQ(eclipseForm.page, kPageInfo);
    EXPECT_NEAR(Hours(Text(kTime)), greatest, 0.5 / 3600.0);
    double from, to;
    Span("  Partial from", &from, &to);
    EXPECT_NEAR(from, start, 0.5 / 3600.0);
    EXPECT_NEAR(to, end, 0.5 / 3600.0);
    int percent = -1;
    Magnitude(&percent);
    EXPECT_EQ(percent, boxPercent);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// The page shows the shadow's axis at its time whatever time was typed before it: the same
// times typed in three orders give the same texts and pixels, for Valencia with the Delta T
// of 75.429 s, whose central line ends at 18:32:04. From there on the axis is off the Earth
// (it was drawn on to 18:33:05 with a 1,701 km ellipse, or not, by what ran before).
TEST_F(EclipseInfoAtPlaceTest, TheAxisBlockDependsOnTheTimeAloneWhateverWasTypedBefore) {
    UseSettings(2026, 75.429);
    OpenInfo(2026, 8, 12);
    SetPlace(39.47, 0.3767);
    const std::string last = LastCentralSecond();
    ASSERT_EQ(last, "18:32:04");
    const std::vector<std::string> times = {"17:00:00", "17:48:00", "18:25:00", "18:30:00", "18:32:00", last,
                                            "18:32:05", "18:32:30", "18:32:40", "18:32:45", "18:33:00"};
    const int firstOff = 6;  // times[firstOff] on: after the central line's end
    // What the page shows: its texts where they stand, and its pixels.
    auto page = [&] {
        std::string shown;
        for (int i = 0; i < eclipsePageTexts.count; ++i) {
            const PageText& t = eclipsePageTexts.items[i];
            shown += std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text + "\n";
        }
        for (int y = 24; y < eclipseForm.formHeight - 22; ++y)
            for (int x = 0; x < eclipseForm.formWidth; ++x) shown += static_cast<char>(PixelAt(x, y) & 0xFF);
        return shown;
    };
    std::vector<std::string> first(times.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        SetTime(times[i]);
        first[i] = page();
        const bool off = FindPageText("No central eclipse at this time.") >= 0;
        EXPECT_EQ(off, static_cast<int>(i) >= firstOff) << times[i];
        EXPECT_EQ(FindPageText("Alt ") >= 0, !off) << times[i];
        EXPECT_EQ(FindPageText("  a: ") >= 0, !off) << times[i];
    }
    for (const std::vector<std::size_t>& order :
         {std::vector<std::size_t>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, std::vector<std::size_t>{9, 0, 8, 3, 10, 5, 7, 1, 6, 4, 2}}) {
        for (std::size_t i : order) {
            SetTime(times[i]);
            EXPECT_TRUE(page() == first[i]) << times[i] << " typed after another time shows another page";
        }
    }
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

// The last second at which the axis meets the Earth (18:32:13 with the Delta T of 66.184 s,
// where the central line ends): what the second after would give (the shadow's speed, the
// central duration, the direction and the widths across it) is not shown as zeros.
TEST_F(EclipseInfoAtPlaceTest, AnAxisLeavingTheEarthWithinTheSecondShowsNoMadeUpValues) {
    UseSettings(2026, 66.184);
    OpenInfo(2026, 8, 12);
    SetTime(LastCentralSecond());
    LocalEclipse ground;
    int hit = 0, h, m, s;
    HoursToHMS(Hours(Text(kTime)), &h, &m, &s);
    Call([&] { hit = GetLocalEclipse(UtAt(2026, 8, 12, h, m, s), &ground); });
    ASSERT_EQ(hit, 1) << Text(kTime);
    ASSERT_EQ(ground.moving, 0) << Text(kTime) << ": the axis stays on the Earth for the next second";
    const int alt = FindPageText("Alt ");
    ASSERT_GE(alt, 0);
    EXPECT_STREQ(eclipsePageTexts.items[alt + 1].text, "--m--s on center --km/h");
    for (const char* line : {"  \xDF: --\xB0", "  L: --km", "  half Diam: --km"}) EXPECT_GE(FindPageText(line), 0) << line;
    // The ellipse itself is of this instant.
    const int a = FindPageText("  a: ");
    ASSERT_GE(a, 0);
    EXPECT_GT(std::atoi(eclipsePageTexts.items[a].text + 5), 54);
    EXPECT_GE(FindPageText("  Total from"), 0);
}

// The solar Info page rounds Delta T as preference page 6/7 shows it: the default 66.184,
// kept as the float 66.18399..., read 66.183 when it was cut to the millisecond.
TEST_F(EclipseInfoAtPlaceTest, TheInfoPageRoundsDeltaTAsThePreferencesShowIt) {
    UseSettings(2026, 66.184);
    OpenInfo(2026, 8, 12);
    SetPlace(38.72, 9.14);
    const int at = FindPageText("(UT-ET=");
    ASSERT_GE(at, 0);
    EXPECT_STREQ(eclipsePageTexts.items[at].text, "(UT-ET=66.184s)");
}

// The Sun's altitude and azimuth at the place read as what they are: degrees and arc
// minutes, to the nearest minute of what the page computed ("Alt 8.15\xB0" was written for
// 8\xB015' at Dunedin and "Alt 28.52\xB0" for 28\xB052' at Sydney on 22 July 2028).
TEST_F(EclipseInfoAtPlaceTest, TheSunsAltitudeAndAzimuthAreWrittenInDegreesAndMinutes) {
    UseSettings(2028, 69.0);
    OpenInfo(2028, 7, 22);
    for (const auto& [latitude, longitudeWest] : {std::pair{-45.87, -170.5}, std::pair{-33.87, -151.21}}) {
        SCOPED_TRACE(latitude);
        SetPlace(latitude, longitudeWest);
        const int at = FindPageText("Alt ");
        ASSERT_GE(at, 0);
        const std::string line = eclipsePageTexts.items[at].text;
        char altitude[16] = {}, azimuth[16] = {}, side = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "Alt %15s Azimuth %15s %c", altitude, azimuth, &side), 3) << line;
        for (const char* angle : {altitude, azimuth})
            EXPECT_EQ(std::string(angle).back(), '\'') << line << ": degrees and minutes say so";
        double shownAltitude = 0.0, shownAzimuth = 0.0;
        ASSERT_TRUE(ReadAngleText(altitude, AngleKind::Degrees, &shownAltitude)) << line;
        ASSERT_TRUE(ReadAngleText(azimuth, AngleKind::Degrees, &shownAzimuth)) << line;
        const double fromSouth = ReduceDegrees180(computedEclipse.local.sunAzimuth - 180.0);
        EXPECT_NEAR(shownAltitude, computedEclipse.local.sunAltitude, 0.5 / 60 + 1e-9) << line;
        EXPECT_NEAR(shownAzimuth, std::fabs(fromSouth), 0.5 / 60 + 1e-9) << line;
        EXPECT_EQ(side, fromSouth < 0.0 ? 'E' : 'W') << line;
        EXPECT_GT(computedEclipse.local.sunAltitude, 5.0) << "the Sun up at the place";
    }
}

// A place outside the penumbra (Sydney on 12 August 2026) is told so, and the page shows
// no magnitude, obscuration or contact for it.
TEST_F(EclipseInfoAtPlaceTest, APlaceWithoutAnEclipseIsToldSo) {
    UseSettings(2026, 69.0);
    OpenInfo(2026, 8, 12);
    ClearRecordedReports();
    SetPlace(-33.87, -151.21);
    EXPECT_EQ(Headings(), std::vector<std::string>{"No Eclipse found!"});
    EXPECT_GE(FindPageText("(No eclipse here)"), 0);
    EXPECT_EQ(Magnitude(), -9.0);
    EXPECT_LT(FindPageText("  Partial from"), 0);
    EXPECT_LT(FindPageText("  Total from"), 0);
}

TEST_F(EclipseMapTest, DiagramGlobeTurnsUnderTheStylus) {
    OpenAt(2024, 4, 8);
    Pick(kPagePopup, kPageList, kPageDiagram);
    EclipseFormState& formState = eclipseForm;
    const int longitude = formState.globeLongitude;
    PenDown(120, 180);
    PenMove(123, 180);
    EXPECT_EQ(formState.globeDragged, 0);
    PenMove(124, 180);
    EXPECT_EQ(formState.globeDragged, 1);
    EXPECT_EQ(formState.globeLongitude, (longitude + 4) % 360);
    PenMove(4, 60);
    EXPECT_GE(formState.globeLongitude, 0);
    EXPECT_LE(formState.globeLongitude, 359);
    EXPECT_GE(formState.globeLatitude, 0);
    EXPECT_LE(formState.globeLatitude, 359);
    EXPECT_EQ(formState.globeLongitude, ((longitude + 4 - 120) % 360 + 360) % 360);
    PenUp(4, 60);
    EXPECT_EQ(formState.globeDragged, 0);
    EXPECT_EQ(formState.page, kPageDiagram);
    EXPECT_TRUE(RecordedReports().empty()) << ReportText(0);
}

}  // namespace
