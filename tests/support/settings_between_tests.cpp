// Every test of a program starts from the settings the program's tests started with: the
// settings record (the user's Delta T among its words), the site, the observing date and
// time and the search criteria with their date copy. A test that pins one of them (a Delta T
// for published circumstances, a site, a year) and leaves it so cannot hand it to whichever
// test the shuffled order runs next. Linked into every test program that has the settings.
#include <gtest/gtest.h>

#include "core/observing_time.h"
#include "core/settings.h"

namespace {

struct Settings {
    Preferences preferences;
    ObserverLocation site;
    int noSite;
    ObservingDateTime time;
    SelectionCriteria criteria;
};

Settings Read() { return {preferences, observerLocation, noSiteFlag, observingDateTime, selectionCriteria}; }

void PutBack(const Settings& s) {
    preferences = s.preferences;
    observerLocation = s.site;
    noSiteFlag = s.noSite;
    observingDateTime = s.time;
    selectionCriteria = s.criteria;
}

class SettingsBetweenTests : public ::testing::EmptyTestEventListener {
    // Taken once the program's environments are set up (they may compose the program), so
    // that what every test starts from is what the first one had; once only, so that a
    // repeated run does not take what the last test of the run before left.
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override {
        if (taken_) return;
        atStart_ = Read();
        taken_ = true;
    }
    // Before the test's fixture is made, so that a fixture keeping the settings to put them
    // back keeps these, whatever the test before it did or failed to undo.
    void OnTestStart(const ::testing::TestInfo&) override { PutBack(atStart_); }

    Settings atStart_{};
    bool taken_ = false;
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SettingsBetweenTests);
    return true;
}();

}  // namespace
