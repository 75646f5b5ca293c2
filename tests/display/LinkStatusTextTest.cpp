// The words every data window uses for the connection: the sign, the
// corner line and the main window's caption, for each state.

#include <gtest/gtest.h>

#include "display/LinkStatusText.h"

namespace {

// Stamps every status with 09:05:07, so all expected texts can spell out the same time. The
// defaults let a case name just the values its wording depends on.
LinkStatus Status(LinkState state, int attempt = 0, int secondsToRetry = 0, const char16_t* reason = u"",
                  int age = 0)
{
    LinkStatus status;
    status.State = state;
    status.Since = TimeOfDay{9, 5, 7};
    status.Attempt = attempt;
    status.SecondsToRetry = secondsToRetry;
    status.Reason = reason;
    status.AgeSeconds = age;
    return status;
}

// One status with the sign and corner line expected for it; an empty banner means the sign has no
// text.
struct TextCase {
    const char* name;
    LinkStatus status;
    const char16_t* banner;
    const char16_t* corner;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// TextCase. A failure then prints the case name instead of the raw bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

// The age takes at most two units: 125 gives 2 min 5 s, and 3 * 3600 + 61 gives 3 h 1 min with the
// odd second dropped. Age and error appear in the sign but not in the corner line. SecondsToRetry
// at 0 turns the countdown into an attempt under way.
const TextCase TextCases[] = {
    {"Live", Status(LinkState::Live), u"", u"Live"},
    {"NoAnswerSeconds", Status(LinkState::NoAnswer, 0, 0, u"", 12),
     u"No answer from the timing program since 09:05:07 (data 12 s old).", u"No answer since 09:05:07"},
    {"NoAnswerMinutes", Status(LinkState::NoAnswer, 0, 0, u"", 125),
     u"No answer from the timing program since 09:05:07 (data 2 min 5 s old).", u"No answer since 09:05:07"},
    {"NoAnswerHours", Status(LinkState::NoAnswer, 0, 0, u"", 3 * 3600 + 61),
     u"No answer from the timing program since 09:05:07 (data 3 h 1 min old).", u"No answer since 09:05:07"},
    {"Lost", Status(LinkState::Lost, 0, 0, u"Connection Closed Gracefully."),
     u"Connection lost at 09:05:07: Connection Closed Gracefully. Showing the last data received.",
     u"Lost at 09:05:07"},
    // The error as the box words it: a full stop added, CR LF on one line.
    {"LostSocketError", Status(LinkState::Lost, 0, 0, u"Socket Error # 10061\r\nConnection refused"),
     u"Connection lost at 09:05:07: Socket Error # 10061 Connection refused. Showing the last data received.",
     u"Lost at 09:05:07"},
    {"ReconnectingWaits", Status(LinkState::Reconnecting, 3, 4, u"Range check error"),
     u"Connection lost at 09:05:07: Range check error. Reconnecting in 4 s (attempt 3). Showing the last data "
     u"received.",
     u"Reconnecting in 4 s (attempt 3)"},
    {"ReconnectingWithoutAnError", Status(LinkState::Reconnecting, 1, 0),
     u"Connection lost at 09:05:07. Reconnecting (attempt 1)... Showing the last data received.",
     u"Reconnecting (attempt 1)..."},
    {"ReconnectingRuns", Status(LinkState::Reconnecting, 1, 0, u"Connection Closed Gracefully."),
     u"Connection lost at 09:05:07: Connection Closed Gracefully. Reconnecting (attempt 1)... Showing the last "
     u"data received.",
     u"Reconnecting (attempt 1)..."},
};

class LinkStatusTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(LinkStatusTexts, SignAndCorner)
{
    EXPECT_EQ(LinkBannerText(GetParam().status), Text(GetParam().banner));
    EXPECT_EQ(LinkCornerText(GetParam().status), Text(GetParam().corner));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so a new row in the table must have a name of its own without spaces.
INSTANTIATE_TEST_SUITE_P(States, LinkStatusTexts, ::testing::ValuesIn(TextCases),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(LinkCaption, SaysDisconnectedOnlyWhileTheConnectionIsDown)
{
    // The two captions differ just in "connected to" and "disconnected from", so comparing them
    // whole also shows that the spacing, version and address come through unchanged.
    const Text caption = u"Skarvin Glidepane     Version 1.00 rev 2     connected to Quenby Software on 10.0.0.5";
    const Text down = u"Skarvin Glidepane     Version 1.00 rev 2     disconnected from Quenby Software on 10.0.0.5";
    EXPECT_EQ(LinkCaption(caption, Status(LinkState::Live)), caption);
    // Still connected, only quiet.
    EXPECT_EQ(LinkCaption(caption, Status(LinkState::NoAnswer)), caption);
    EXPECT_EQ(LinkCaption(caption, Status(LinkState::Lost)), down);
    EXPECT_EQ(LinkCaption(caption, Status(LinkState::Reconnecting, 2, 3)), down);
    // A caption that never said it was connected stays as it is.
    EXPECT_EQ(LinkCaption(u"Skarvin Glidepane", Status(LinkState::Lost)), u"Skarvin Glidepane");
}

} // namespace
