// The LX200 family driver against the mount double, and its emulated mount.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "scope/lx200.h"
#include "scope/serial_port.h"
#include "serial_equipment.h"
#include "support/recorded_reports.h"

namespace {

using Commands = std::vector<std::string>;

// Builds a double state whose target equals its position, so RA and Dec start at the given place;
// `high` picks the long answer formats, and false makes the double give the short forms the probe
// then detects as highPrecision 0.
MountDoubleState At(double ra, double dec, bool high = true) {
    MountDoubleState s;
    s.ra = s.targetRa = ra;
    s.dec = s.targetDec = dec;
    s.highPrecision = high;
    return s;
}

// A fresh driver for `drive` on port list position 1.
void UseDrive(int drive) {
    // Resetting the shared driver state drops what an earlier probe learnt, such as the precision,
    // so every test starts from an unprobed driver.
    meadeState = MeadeState{};
    preferences.word[pref::scopeDrive] = drive;
    // Position 1 is the bench's first listed port, the mount double's slave side; the failure
    // reports name it through GetComPortName(1, ...).
    preferences.word[pref::scopePort] = 1;
}

// A mount double of its own at RA 1 h, Dec 1 degree, connected for `drive`, with nothing
// recorded yet.
struct FreshMount {
    // RA 1 h and Dec 1° differ from the 5.5 h, -30.25° that the GoTo and sync cases send, so a
    // later check that RA is still 1.0 shows the mount was neither moved nor synced.
    MountDouble mount{MountDialect::Lx200, At(1, 1)};
    SerialBench bench{{mount.SlavePath()}};
    bool connected = false;
    explicit FreshMount(int drive) {
        UseDrive(drive);
        // Only the outcome is kept here; each case checks it with ASSERT_TRUE before using the
        // mount.
        connected = MeadeConnect() == 1u;
        // Clearing after the probe keeps the ":GD#" (or ":GC#") it sent out of the command lists
        // the cases compare.
        mount.ClearRecord();
    }
};

// Each test gets its own double at RA 5.5 h, Dec -30.25° and a bench listing its port; SetUp picks
// drive 5, which probes with ":GD#".
class Lx200 : public ::testing::Test {
protected:
    MountDouble mount{MountDialect::Lx200, At(5.5, -30.25)};
    SerialBench bench{{mount.SlavePath()}};
    void SetUp() override { UseDrive(5); }
    // Connect must come before a test clears or scripts answers, since the probe itself talks to
    // the double; the record is then cleared so only the test's own commands remain.
    void Connect() {
        ASSERT_EQ(MeadeConnect(), 1u);
        mount.ClearRecord();
    }
};

// A failed probe says what came back and what to check: the port, the mount's power and
// cable, its speed.
TEST_F(Lx200, TheConnectProbeAndWhatItsAnswerSwitches) {
    // `heard` is the part of the failure report after the port name; it stays empty for cases that
    // connect.
    struct Case {
        const char* what;
        int drive;
        std::function<void(MountDouble&)> script;
        std::uint32_t connected;
        std::uint32_t highPrecision;
        Commands commands;
        const char* heard = "";
    };
    // Each case is named by the length of the ":GD#" answer: 10 bytes connects in high precision,
    // 6, 7 and 9 bytes connect in low precision, while 5 bytes, nothing or a lone '#' fail. Drives
    // 6 and 7 probe with ":GC#" instead.
    const Case cases[] = {
        {"10 bytes", 5, [](MountDouble&) {}, 1, 1, {":GD#"}},
        {"7 bytes", 2, [](MountDouble& m) { m.SetState(At(0, 12.5, false)); }, 1, 0, {":GD#"}},
        {"6 bytes", 17, [](MountDouble& m) { m.SetAnswer(":GD#", "+12\xDF" "34"); }, 1, 0, {":GD#"}},
        {"9 bytes", 5, [](MountDouble& m) { m.SetAnswer(":GD#", "+12\xDF" "34:5"); }, 1, 0, {":GD#"}},
        {"5 bytes", 5, [](MountDouble& m) { m.Script(MountScript::Short, 5); }, 0, 0, {":GD#"},
         "answered \"-30?1\" to \":GD#\", not a whole answer."},
        {"silence", 5, [](MountDouble& m) { m.Script(MountScript::Silent); }, 0, 0, {":GD#"},
         "gave no answer to \":GD#\"."},
        {"a lone #", 5, [](MountDouble& m) { m.SetAnswer(":GD#", "#"); }, 0, 0, {":GD#"},
         "answered \"#\" to \":GD#\", not a whole answer."},
        {"Magellan", 6, [](MountDouble&) {}, 1, 0, {":GC#"}},
        {"Magellan short", 7, [](MountDouble& m) { m.Script(MountScript::Short, 8); }, 0, 0, {":GC#"},
         "answered \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh double and bench per case keep one case's scripted answers from reaching the
        // next.
        MountDouble m(MountDialect::Lx200, At(5.5, -30.25));
        SerialBench b({m.SlavePath()});
        UseDrive(c.drive);
        c.script(m);
        EXPECT_EQ(MeadeConnect(), c.connected);
        EXPECT_EQ(meadeState.highPrecision, c.highPrecision);
        EXPECT_EQ(m.Commands(), c.commands);
        EXPECT_EQ(m.Received().substr(0, 1), "#") << "the leading '#' clears the mount's input";
        // The open state must match the connect result: open after success, closed after a
        // failure.
        EXPECT_EQ(IsSerialOpen(), c.connected) << "a failed probe really closes the port";
        if (c.connected) {
            EXPECT_TRUE(ReportTexts().empty());
            continue;
        }
        // The report text embeds the port's name, so it is fetched from the same list position
        // UseDrive chose.
        char port[64] = {};
        GetComPortName(1, port, sizeof port);
        ASSERT_EQ(ReportTexts().size(), 1u);
        const std::string text = ReportTexts()[0];
        const std::string expected =
            "Fail to open Meade connection\nThe device on " + std::string(port) + " " + c.heard;
        // rfind from position 0 can only match at the start, so this is a prefix check; the last
        // case's `heard` stops at the opening quote, leaving the shown answer unchecked.
        EXPECT_EQ(text.rfind(expected, 0), 0u) << text;
        // The advice may stand anywhere after the first line, so it is searched for rather than
        // compared whole.
        EXPECT_NE(text.find("\nCheck that the mount is powered and its cable plugged into that port, that the "
                            "mount's serial speed is 9600 baud, and the drive and port on Preference 1/7."),
                  std::string::npos)
            << text;
    }
}

TEST_F(Lx200, ConnectWithoutAPortSaysSo) {
    // The bench lists one port, so position 5 names none and the connect has nothing to open.
    preferences.word[pref::scopePort] = 5;  // past the list
    EXPECT_EQ(MeadeConnect(), 0u);
    EXPECT_EQ(ReportTexts(), Commands{"Fail to open serial connection\n"});
    telescopeEmulation = 1;
    // With emulation on, the same unusable port setting still connects, returning 1.
    EXPECT_EQ(MeadeConnect(), 1u) << "the emulated mount needs no port";
}

TEST_F(Lx200, TheHeldPortIsNotProbedAgainUntilItClosesOrTheDriveChanges) {
    Connect();
    // Disconnect reports success yet the port stays open, held for the next connect.
    EXPECT_EQ(MeadeDisconnect(), 1u);
    EXPECT_EQ(IsSerialOpen(), 1);
    // Reconnecting on the held port with the same drive sends no probe.
    EXPECT_EQ(MeadeConnect(), 1u);
    EXPECT_TRUE(mount.Commands().empty()) << "the held port answers for the mount";

    // A different drive code makes the next connect probe again even though the port is held.
    preferences.word[pref::scopeDrive] = 2;
    EXPECT_EQ(MeadeConnect(), 1u);
    EXPECT_EQ(mount.Commands(), Commands{":GD#"}) << "another drive asks again";

    // The mount is switched to the short formats while the port is closed: what the last
    // probe learnt is forgotten, and the queries read the short answers.
    ClearSerialAuxFlag();
    // In the short formats 5.5 h answers as "05:30.0#" and -30.25° as degrees and minutes only,
    // which the query must read back as the same values.
    mount.SetState(At(5.5, -30.25, false));
    ASSERT_EQ(MeadeConnect(), 1u);
    EXPECT_EQ(meadeState.highPrecision, 0u);
    double ra = 0, dec = 0;
    // Reading 5.5 h and -30.25° from the short answers shows the query follows the precision the
    // new probe set.
    EXPECT_EQ(MeadeQueryEQ(&ra, &dec), 1u);
    EXPECT_DOUBLE_EQ(ra, 5.5);
    EXPECT_DOUBLE_EQ(dec, -30.25);
}

// What the mount double says on its own: the published forms in both precisions, with
// the degree sign the state asks for.
TEST_F(Lx200, PositionQueriesInBothPrecisions) {
    struct Case {
        const char* what;
        MountDoubleState state;
        std::function<void(MountDouble&)> script;
        std::uint32_t ok;
        double ra, dec;
    };
    // 12.3456 h is 12 h 20 m 44.16 s: the high form keeps whole seconds (12:20:44), the low form
    // tenths of a minute (20.736 rounds to 20.7). Dec 45.51° is 45° 30.6', sent as 30 minutes in
    // the low form, so 45.5 comes back.
    MountDoubleState star = At(12.3456, -0.5);
    // The same answer with '*' in place of the degree sign must give the same reading.
    star.degreeMark = '*';
    const Case cases[] = {
        {"high", At(12.3456, -0.5), [](MountDouble&) {}, 1, 12.0 + 20.0 / 60 + 44.0 / 3600, -0.5},
        {"high with '*'", star, [](MountDouble&) {}, 1, 12.0 + 20.0 / 60 + 44.0 / 3600, -0.5},
        {"low", At(12.3456, 45.51, false), [](MountDouble&) {}, 1, 12.0 + 20.7 / 60, 45.5},
        {"garbled", At(1, 1), [](MountDouble& m) { m.Script(MountScript::Garbled); }, 0, 0, 0},
        {"short", At(1, 1), [](MountDouble& m) { m.Script(MountScript::Short, 8); }, 0, 0, 0},
        {"silent", At(1, 1), [](MountDouble& m) { m.Script(MountScript::Silent); }, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MountDouble m(MountDialect::Lx200, c.state);
        SerialBench b({m.SlavePath()});
        UseDrive(5);
        ASSERT_EQ(MeadeConnect(), 1u);
        m.ClearRecord();
        c.script(m);
        // Both start at 0 and the failing cases expect 0, so a refused answer must not write
        // either output.
        double ra = 0, dec = 0;
        EXPECT_EQ(MeadeQueryEQ(&ra, &dec), c.ok);
        EXPECT_NEAR(ra, c.ra, 1e-9);
        EXPECT_NEAR(dec, c.dec, 1e-9);
        ASSERT_FALSE(m.Commands().empty());
        // Every case, failing ones included, sends ":GR#" first; only successful ones are checked
        // for the ":GD#" that follows.
        EXPECT_EQ(m.Commands()[0], ":GR#");
        if (c.ok) {
            EXPECT_EQ(m.Commands(), (Commands{":GR#", ":GD#"}));
        }
        EXPECT_TRUE(RecordedReports().empty()) << "a failed read is the caller's to report";
    }
}

// Answers written out byte for byte in the forms mounts send: the separators differ by
// controller and precision, and a mount switched to the other precision at its hand
// controller answers in the other form while the port stays open.
TEST_F(Lx200, PositionAnswersInEveryPublishedForm) {
    using namespace std::string_literals;
    struct Case {
        std::string ra;
        std::string dec;
        std::uint32_t ok;
        double raHours, decDeg;
    };
    // One second of time in hours, and equally one arc second in degrees, used to write the
    // expected values.
    const double h = 1.0 / 3600;
    // The `s` suffix makes std::string literals that keep an embedded zero byte; a plain literal
    // would stop at the zero and the case would test a shorter answer.
    const Case cases[] = {
        {"00:33:09#", "+00*49'47#", 1, 33 / 60.0 + 9 * h, 49 / 60.0 + 47 * h},
        {"00:33:09#", "+00\xDF" "49'47#", 1, 33 / 60.0 + 9 * h, 49 / 60.0 + 47 * h},
        {"23:59:59#", "-89\xDF" "59:59#", 1, 24 - h, -(90 - h)},
        {"12:20.7#", "+45*30#", 1, 12 + 20.7 / 60, 45.5},
        {"05:30.0#", "-30\xDF" "15#", 1, 5.5, -30.25},
        {"05:30.0#", "-00*30'00#", 1, 5.5, -0.5},             // low RA, high Dec
        {"05:30:00.5#", "+90*00'00.0#", 1, 5.5 + 0.5 * h, 90},  // tenths of a second
        {"05 30 00#", "+10 20 30#", 1, 5.5, 10 + 20 / 60.0 + 30 * h},
        {"05:30.0#", "+45* 30#", 1, 5.5, 45.5},                  // a run of separators
        // Decimal places of a minute, however many.
        {"05:30.50#", "-05*15.50#", 1, 5 + 30.5 / 60, -(5 + 15.5 / 60)},
        {"05:30.125#", "-05\xDF" "15.5#", 1, 5 + 30.125 / 60, -(5 + 15.5 / 60)},
        {"05:59.99#", "+00*59.9#", 1, 5 + 59.99 / 60, 59.9 / 60},
        // Impossible values.
        {"24:00:00#", "+10*00'00#", 0, 0, 0},
        {"12:60:00#", "+10*00'00#", 0, 0, 0},
        {"12:00:60#", "+10*00'00#", 0, 0, 0},
        {"12:00.0#", "+91*00'00#", 0, 0, 0},
        {"12:00.0#", "+90*00'01#", 0, 0, 0},
        {"12:00.0#", "+10*60#", 0, 0, 0},
        // Cut short, too long, or not ended.
        {"12:00:0#", "+10*00'00#", 0, 0, 0},
        {"12:00.0#", "+10*00'#", 0, 0, 0},
        {"12:00.0#", "+1*00'00#", 0, 0, 0},
        {"12:00.0#", "+10*00'00'00#", 0, 0, 0},
        {"12:00:00", "+10*00'00#", 0, 0, 0},
        {"12:00.0#", "+10*00'00", 0, 0, 0},
        {"#", "+10*00'00#", 0, 0, 0},
        {"05:30#", "+10*00'00#", 0, 0, 0},   // a right ascension cut after its minutes
        {"05:30.#", "+10*00'00#", 0, 0, 0},
        {"05:30.5#", "+10*00.#", 0, 0, 0},
        {"05:30.5:00#", "+10*00'00#", 0, 0, 0},
        {"05:30:00.#", "+10*00'00#", 0, 0, 0},
        // A 0 in the answer, wherever it stands.
        {"05:30:00\0#"s, "+10*00'00#", 0, 0, 0},
        {"05:30\0:00#"s, "+10*00'00#", 0, 0, 0},
        {"05:30:00#", "+10*00\0'00#"s, 0, 0, 0},
        {"\0" "5:30:00#"s, "+10*00'00#", 0, 0, 0},
    };
    // All cases share one connection; SetAnswer replaces the double's replies between them, so no
    // probe runs in between.
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ra + " " + c.dec);
        mount.SetAnswer(":GR#", c.ra);
        mount.SetAnswer(":GD#", c.dec);
        // -1 is no valid reading, so it shows whether a refused answer wrote to either output.
        double ra = -1, dec = -1;
        EXPECT_EQ(MeadeQueryEQ(&ra, &dec), c.ok);
        if (c.ok) {
            EXPECT_NEAR(ra, c.raHours, 1e-9);
            EXPECT_NEAR(dec, c.decDeg, 1e-9);
        } else {
            EXPECT_EQ(ra, -1) << "a refused answer leaves the caller's position";
            EXPECT_EQ(dec, -1);
        }
    }
    EXPECT_TRUE(RecordedReports().empty());
}

TEST(Lx200Format, TargetCommands) {
    struct Case {
        double value;
        bool ra;
        bool high;
        const char* text;
    };
    const Case cases[] = {
        {5.5, true, true, "#:Sr 05:30:00#"},
        {5.5, true, false, "#:Sr 05:30.0#"},
        {12.3456, true, true, "#:Sr 12:20:44#"},
        {12.3456, true, false, "#:Sr 12:20.7#"},
        {23.9999, true, true, "#:Sr 00:00:00#"},   // not hour 24
        {23.0 + 59.0 / 60 + 59.6 / 3600, true, false, "#:Sr 00:00.0#"},
        {-1.0, true, true, "#:Sr 23:00:00#"},
        {-30.25, false, true, ":Sd -30\xDF" "15:00#"},
        {-30.25, false, false, ":Sd -30\xDF" "15#"},
        {-0.5, false, true, ":Sd -00\xDF" "30:00#"},
        {0.0, false, true, ":Sd +00\xDF" "00:00#"},
        {45.0 + 59.0 / 60 + 59.7 / 3600, false, true, ":Sd +46\xDF" "00:00#"},
    };
    for (const Case& c : cases) {
        // The longest expected text, "#:Sr 12:20:44#", fits in 32 bytes with its terminator.
        char text[32];
        // RA texts begin with '#' and Dec texts do not. A value rounding up to 24 h wraps to 00:
        // 23.9999 h is 23:59:59.64, which rounds to 24:00:00; likewise 45° 59' 59.7" carries into
        // 46° 00' 00.
        if (c.ra) FormatMeadeRa(text, sizeof text, c.value, c.high);
        else FormatMeadeDec(text, sizeof text, c.value, c.high);
        EXPECT_STREQ(text, c.text) << c.value;
    }
}

TEST_F(Lx200, GotoSendsTheTargetAndTakesOnlyZeroForYes) {
    // `reply` is what meadeState.gotoReply must hold after the GoTo; it is empty when the mount
    // accepts.
    struct Case {
        const char* what;
        int drive;
        std::function<void(MountDouble&)> script;
        std::uint32_t result;  // 0 accepted
        const char* reply;
    };
    // A '1' or '2' answer hands back the text between that digit and the '#'. Other answers are
    // shown as hex without a leading '1' or '2' and without the final '#'; the ten-byte string
    // keeps its zero byte, and the 60-byte reason is cut to 32 bytes followed by "...".
    const Case cases[] = {
        {"accepted", 5, [](MountDouble&) {}, 0, ""},
        {"Losmandy", 17, [](MountDouble&) {}, 0, ""},
        {"below the horizon", 5, [](MountDouble& m) { m.SetAnswer(":MS#", "1Below horizon#"); }, 1, "Below horizon"},
        {"below the limit", 2, [](MountDouble& m) { m.SetAnswer(":MS#", "2Below limit#"); }, 1, "Below limit"},
        {"silence", 5, [](MountDouble& m) { m.SetAnswer(":MS#", ""); }, 1,
         "The mount gave no answer to the slew command."},
        // What is not text reaches the user as hex, never as raw bytes.
        {"control bytes", 5, [](MountDouble& m) { m.SetAnswer(":MS#", std::string("1Lo\x1B[2J\0w#", 10)); }, 1,
         "The mount answered (hex): 4C 6F 1B 5B 32 4A 00 77"},
        {"another first byte", 5, [](MountDouble& m) { m.SetAnswer(":MS#", "\xFF" "E#"); }, 1,
         "The mount answered (hex): FF 45"},
        {"a long reason", 5, [](MountDouble& m) { m.SetAnswer(":MS#", "1" + std::string(60, '\x01') + "#"); }, 1,
         "The mount answered (hex): 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 01 "
         "01 01 01 01 01 01 ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMount fresh(c.drive);
        ASSERT_TRUE(fresh.connected);
        MountDouble& m = fresh.mount;
        c.script(m);
        EXPECT_EQ(MeadeGotoEQ(5.5, -30.25), c.result);
        EXPECT_STREQ(meadeState.gotoReply, c.reply);
        // The double lists the RA command without the '#' that FormatMeadeRa writes before it.
        Commands sent = {":Sr 05:30:00#", ":Sd -30\xDF" "15:00#", ":MS#"};
        // Drive 17 sends ":ON#" between the RA and the Dec.
        if (c.drive == 17) sent.insert(sent.begin() + 1, ":ON#");
        EXPECT_EQ(m.Commands(), sent);
        // The target is stored before the slew is answered, so it holds even when the mount
        // refuses the slew.
        EXPECT_DOUBLE_EQ(m.State().targetRa, 5.5);
        EXPECT_DOUBLE_EQ(m.State().targetDec, -30.25);
        EXPECT_TRUE(RecordedReports().empty()) << "\"Goto failed\" is the dispatcher's";
    }
}

// The mount answers each target coordinate 1 or 0 (invalid). After anything but a 1 the
// GoTo and the sync stop there: a slew or a sync would use the coordinate the mount kept
// from before. The GoTo leaves its refusal to the dispatcher; the sync tells it.
TEST_F(Lx200, ARefusedTargetCoordinateEndsTheGotoAndTheSync) {
    // The exact command texts the double records for RA 5.5 h and Dec -30.25°.
    const std::string ra = ":Sr 05:30:00#", dec = ":Sd -30\xDF" "15:00#";
    struct Case {
        const char* what;
        int drive;
        bool sync;
        std::string refused;  // the command answered
        std::string answer;
        Commands sent;
        const char* heading;
        const char* detail;
    };
    const Case cases[] = {
        {"GoTo, RA 0", 5, false, ra, "0", {ra}, "The mount refused the target right ascension",
         "It answered 0 (invalid); the GoTo was not sent."},
        {"GoTo, Dec 0", 2, false, dec, "0", {ra, dec}, "The mount refused the target declination",
         "It answered 0 (invalid); the GoTo was not sent."},
        {"Losmandy, RA 0", 17, false, ra, "0", {ra}, "The mount refused the target right ascension",
         "It answered 0 (invalid); the GoTo was not sent."},
        {"GoTo, Dec silent", 5, false, dec, "", {ra, dec}, "The mount refused the target declination",
         "It gave no answer; the GoTo was not sent."},
        {"GoTo, RA another byte", 5, false, ra, "#", {ra}, "The mount refused the target right ascension",
         "It answered \"#\"; the GoTo was not sent."},
        {"sync, RA 0", 5, true, ra, "0", {ra}, "The mount refused the target right ascension",
         "It answered 0 (invalid); the sync was not sent."},
        {"sync, Dec silent", 17, true, dec, "", {ra, dec}, "The mount refused the target declination",
         "It gave no answer; the sync was not sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMount fresh(c.drive);
        ASSERT_TRUE(fresh.connected);
        MountDouble& m = fresh.mount;
        // Only the named coordinate command gets the bad answer; the other keeps the double's
        // default.
        m.SetAnswer(c.refused, c.answer);
        // Only reports raised by the GoTo or the sync itself are compared below.
        ClearRecordedReports();
        if (c.sync) {
            // The sync returns 0 on failure and raises one report, heading and detail joined by a
            // newline.
            EXPECT_EQ(MeadeSyncEQ(5.5, -30.25), 0u);
            EXPECT_EQ(ReportTexts(), Commands{std::string(c.heading) + "\n" + c.detail});
        } else {
            // The GoTo returns 1 on failure and, unlike the sync, only stores the heading and
            // detail in meadeState.
            EXPECT_EQ(MeadeGotoEQ(5.5, -30.25), 1u);
            EXPECT_STREQ(meadeState.gotoHeading, c.heading);
            EXPECT_STREQ(meadeState.gotoReply, c.detail);
            EXPECT_TRUE(RecordedReports().empty());
        }
        // Settle waits for the double to handle all it received, so the command list and state are
        // read after every byte has arrived.
        ASSERT_TRUE(m.Settle());
        // `sent` ends at the refused command: after a refused RA neither the Dec nor a slew or
        // sync follows.
        EXPECT_EQ(m.Commands(), c.sent);
        EXPECT_FALSE(m.State().slewing);
        EXPECT_DOUBLE_EQ(m.State().ra, 1.0) << "not synced";
    }
}

TEST_F(Lx200, ASyncWithoutAnAnswerSaysSo) {
    Connect();
    mount.SetAnswer(":CM#", "");
    // A silent ":CM#" makes the sync return 0 although all three commands went out.
    EXPECT_EQ(MeadeSyncEQ(5.5, -30.25), 0u);
    EXPECT_EQ(mount.Commands(), (Commands{":Sr 05:30:00#", ":Sd -30\xDF" "15:00#", ":CM#"}));
    EXPECT_EQ(ReportTexts(), Commands{"The mount did not answer the sync\n"
                                      "It gave no answer to the sync command; it may not have taken the place."});
}

TEST_F(Lx200, GotoAndSyncOnALostLine) {
    Connect();
    // Closing the double's master side makes the next write fail.
    mount.CloseMaster();
    EXPECT_EQ(MeadeGotoEQ(5.5, -30.25), 1u);
    // The report quotes the failed command as written, leading '#' included; the GoTo returns 1
    // for this failure.
    EXPECT_EQ(ReportTexts(), Commands{"Fail to send string\n#:Sr 05:30:00#"});
    EXPECT_EQ(GetSerialHold(), 0) << "the port closes at the disconnect";
    ClearRecordedReports();
    // The sync fails at the same first write and returns 0.
    EXPECT_EQ(MeadeSyncEQ(5.5, -30.25), 0u);
    EXPECT_EQ(ReportTexts(), Commands{"Fail to send string\n#:Sr 05:30:00#"});
    MeadeDisconnect();
    // Disconnecting after the failed line leaves the port closed.
    EXPECT_EQ(IsSerialOpen(), 0);
}

TEST_F(Lx200, SyncReadsItsAnswerToTheEnd) {
    // Starting at RA 1 h, Dec 2°, the query below can only read 5.5 h, -30.25° if ":CM#" moved the
    // double there.
    mount.SetState(At(1.0, 2.0));
    Connect();
    EXPECT_EQ(MeadeSyncEQ(5.5, -30.25), 1u);
    EXPECT_EQ(mount.Commands(), (Commands{":Sr 05:30:00#", ":Sd -30\xDF" "15:00#", ":CM#"}));
    double ra = 0, dec = 0;
    // Any part of the sync answer left unread would be taken as the start of the RA answer.
    ASSERT_EQ(MeadeQueryEQ(&ra, &dec), 1u) << "no rest of the sync answer in the way";
    EXPECT_DOUBLE_EQ(ra, 5.5);
    EXPECT_DOUBLE_EQ(dec, -30.25);
}

TEST_F(Lx200, RatesMovesAndStops) {
    Connect();
    // Indexes 0 to 3 send ":RS#", ":RM#", ":RC#", ":RG#" for the rates and ":Mn#", ":Ms#", ":Me#",
    // ":Mw#" for the moves.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MeadeSetRate(i), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MeadeMove(i), 1u);
    // Each of the eight commands arrives as five bytes, four plus the leading '#', hence 40.
    ASSERT_TRUE(mount.WaitForReceived(40));
    EXPECT_EQ(mount.State().moves, 15u);
    // The last rate set, index 3, is the one the double keeps.
    EXPECT_EQ(mount.State().rate, 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MeadeStopMove(i), 1u);
    EXPECT_EQ(MeadeStopAll(), 1u);
    // The count runs from the clear: the 40 earlier bytes plus four five-byte stops and the
    // four-byte "#:Q#" make 12 × 5 + 4.
    ASSERT_TRUE(mount.WaitForReceived(12 * 5 + 4));
    EXPECT_EQ(mount.Commands(), (Commands{":RS#", ":RM#", ":RC#", ":RG#", ":Mn#", ":Ms#", ":Me#", ":Mw#", ":Qn#",
                                          ":Qs#", ":Qe#", ":Qw#", ":Q#"}));
    mount.CloseMaster();
    // After the line is closed a move returns 0.
    EXPECT_EQ(MeadeMove(0), 0u) << "a failed write";
}

// ---------------------------------------------------------------------------------------
// The emulated mount.

class Lx200Emulation : public ::testing::Test {
protected:
    // A bench with no ports: the emulated mount must work without any.
    SerialBench bench;
    void SetUp() override {
        // The reset keeps rates and state from earlier tests out; the GoTo test below shows the
        // emulated mount then starting at RA 0, Dec 0.
        meadeState = MeadeState{};
        telescopeEmulation = 1;
        preferences.word[pref::scopeDrive] = 5;
    }
    // Every emulated query must succeed; each call also advances the emulated motion, so the
    // number of calls matters.
    std::pair<double, double> Query() {
        double ra = -1, dec = -1;
        EXPECT_EQ(MeadeQueryEQ(&ra, &dec), 1u);
        return {ra, dec};
    }
};

TEST_F(Lx200Emulation, GotoClosesATenthOfTheDistancePerQueryThenSnaps) {
    EXPECT_EQ(MeadeConnect(), 1u);
    // 0 means accepted, as with the LX200 GoTo over a port.
    EXPECT_EQ(MeadeGotoEQ(2.0, 10.0), 0u) << "accepted";
    auto [ra, dec] = Query();
    // From RA 0, Dec 0 the first query closes a tenth of the way to 2 h, 10°: 0.2 and 1.0.
    EXPECT_DOUBLE_EQ(ra, 0.2);
    EXPECT_DOUBLE_EQ(dec, 1.0);
    int raSnap = 0, decSnap = 0;
    // Records the first query at which each axis equals its target exactly. After 33 queries the
    // RA remainder is 2 × 0.9^33 ≈ 0.062 h, inside 4 minutes (0.067 h), while 2 × 0.9^32 ≈ 0.069 h
    // is not, so query 34 snaps; for Dec, 10 × 0.9^22 ≈ 0.98° but 10 × 0.9^21 ≈ 1.09°, so query 23
    // snaps.
    for (int q = 2; q <= 40; ++q) {
        std::tie(ra, dec) = Query();
        if (!raSnap && ra == 2.0) raSnap = q;
        if (!decSnap && dec == 10.0) decSnap = q;
    }
    // 2 x 0.9^33 is within 4 minutes of time, 10 x 0.9^22 within a degree.
    EXPECT_EQ(raSnap, 34);
    EXPECT_EQ(decSnap, 23);
    EXPECT_EQ(IsSerialOpen(), 0) << "no serial traffic";
}

TEST_F(Lx200Emulation, RatesMovesStopsAndTheLimits) {
    // Rate indexes 0 to 3 give steps from 2.0 down to 0.05; they are set without any connect.
    const double rates[] = {2.0, 0.5, 0.1, 0.05};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(MeadeSetRate(i), 1u);
        EXPECT_EQ(meadeState.rate, rates[i]);
    }
    EXPECT_EQ(MeadeSetRate(9), 1u);
    EXPECT_EQ(meadeState.rate, 0.05) << "an unknown rate leaves it";

    MeadeSetRate(0);
    // The sync puts the emulated mount at 23.95 h, 89°, so one step of 2° crosses both the 24 h
    // wrap and the Dec limit.
    MeadeSyncEQ(23.95, 89.0);
    MeadeMove(3);  // west
    MeadeMove(1);  // south
    auto [ra, dec] = Query();
    // West adds 2° of RA, that is 2/15 h, taking 23.95 past 24 to about 0.083 h; south adds 2° to
    // 89°, which is held at 90.
    EXPECT_NEAR(ra, 23.95 + 2.0 / 15 - 24, 1e-12) << "wrapped past 24 h";
    EXPECT_EQ(dec, 90.0) << "clamped";
    MeadeStopMove(1);
    auto held = Query();
    // After stopping the south move the next query returns the same pair, so neither axis
    // advanced.
    EXPECT_EQ(held, std::make_pair(ra, dec)) << "stopped where it was";

    MeadeMove(0);  // north
    MeadeMove(2);  // east
    std::tie(ra, dec) = Query();
    // North takes 2° off the clamped 90°, and east takes 2/15 h off RA, wrapping below 0 back up
    // by 24.
    EXPECT_NEAR(dec, 88.0, 1e-12);
    EXPECT_NEAR(ra, held.first - 2.0 / 15 + 24, 1e-12);
    MeadeSyncEQ(1.0, -89.5);
    MeadeMove(0);
    // From -89.5° three northward steps of 2° would pass -90, where Dec is held.
    for (int i = 0; i < 3; ++i) std::tie(ra, dec) = Query();
    EXPECT_EQ(dec, -90.0);
    EXPECT_EQ(MeadeStopAll(), 1u);
    // After StopAll a query returns the synced RA and the clamped Dec unchanged.
    EXPECT_EQ(Query(), std::make_pair(1.0, -90.0));
    EXPECT_EQ(MeadeDisconnect(), 1u);
}

}  // namespace
