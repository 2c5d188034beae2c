#pragma once
// A program's state as its start left it, read once before any test of the program runs,
// for what the program's other tests use and may grow.
#include <gtest/gtest.h>

template <typename Record>
class StartStateRecorder : public ::testing::Environment {
public:
    StartStateRecorder(Record* into, Record (*read)()) : into_(into), read_(read) {}
    void SetUp() override { *into_ = read_(); }

private:
    Record* into_;
    Record (*read_)();
};

// Fills `*into` from `read` before the tests run; the result only lets a namespace-scope
// constant make the call.
template <typename Record>
bool RecordAtStart(Record* into, Record (*read)()) {
    ::testing::AddGlobalTestEnvironment(new StartStateRecorder<Record>(into, read));
    return true;
}
