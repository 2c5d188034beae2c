// Every test of a program starts from the settings the program's tests started with: the
// settings record (the user's Delta T among its words), the site, the observing date and
// time and the search criteria with their date copy. A test that pins one of them (a Delta T
// for published circumstances, a site, a year) and leaves it so cannot hand it to whichever
// test the shuffled order runs next. Linked into every test program that has the settings.
#include "core/observing_time.h"
#include "core/settings.h"
#include "support/put_back_between_tests.h"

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

const bool installed = PutBackBeforeEveryTest(Read, PutBack);

}  // namespace
