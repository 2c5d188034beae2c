#pragma once
// The screen scale a test draws at, set for the time it lives and put back after: the
// platform's screen and the design-to-pixel factors of the drawing (Sx, Sy) both follow
// it. A test that draws without it would draw at whatever scale the test before it left
// (a headless program at scale 2 leaves the factors at 2 when it is taken down).
//
//   class RowTest : public ::testing::Test {
//       ScreenScaleScope scale{1};
//   };
#include "platform/window.h"
#include "shell/draw_targets.h"

class ScreenScaleScope {
public:
    explicit ScreenScaleScope(int scale)
        : scale_(platform::ScreenScale()),
          width_(platform::ScreenWidth()),
          height_(platform::ScreenHeight()) {
        platform::SetScreenGeometry(scale, 0, 0);
        InitScreenScale();
    }
    ~ScreenScaleScope() {
        // A width or height that only followed the scale is given back as such.
        platform::SetScreenGeometry(scale_, width_ == 240 * scale_ ? 0 : width_, height_ == 320 * scale_ ? 0 : height_);
        InitScreenScale();
    }
    ScreenScaleScope(const ScreenScaleScope&) = delete;
    ScreenScaleScope& operator=(const ScreenScaleScope&) = delete;

private:
    int scale_, width_, height_;
};
