#pragma once
// A record of the program's globals put back before every test as the program's start left
// it: taken once the program's environments are set up (they may compose the program), so
// that what every test starts from is what the first one had; once only, so that a repeated
// run does not take what the last test of the run before left. Put back before the test's
// fixture is made, so that a fixture keeping the globals to put them back keeps these,
// whatever the test before it did or failed to undo.
#include <gtest/gtest.h>

template <typename Record>
class PutBackBetweenTests : public ::testing::EmptyTestEventListener {
public:
    PutBackBetweenTests(Record (*read)(), void (*putBack)(const Record&)) : read_(read), putBack_(putBack) {}

private:
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override {
        if (taken_) return;
        atStart_ = read_();
        taken_ = true;
    }
    void OnTestStart(const ::testing::TestInfo&) override { putBack_(atStart_); }

    Record (*read_)();
    void (*putBack_)(const Record&);
    Record atStart_{};
    bool taken_ = false;
};

// Installs it; the result only lets a namespace-scope constant make the call.
template <typename Record>
bool PutBackBeforeEveryTest(Record (*read)(), void (*putBack)(const Record&)) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PutBackBetweenTests<Record>(read, putBack));
    return true;
}
