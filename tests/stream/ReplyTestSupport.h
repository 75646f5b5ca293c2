/*
 * Lets a test write a reply as plain text and look at the outcome in the race state and the host.
 * State and host carry over from one Apply to the next, so a test can build on earlier replies but
 * must reset what it compares.
 */
#pragma once
// A recording main window and a fixture that runs reply lines through the
// splitter and the message processor, as the poll does.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "stream/MessageProcessor.h"
#include "support/ReplyHost.h"

// Short failure output instead of a byte dump of the whole record.
inline void PrintTo(const QBCompetitorType& c, std::ostream* os)
{
    *os << "{CompID " << c.CompID << ", Bib '" << TextToUtf8(c.Bib) << "', Name '" << TextToUtf8(c.Name)
        << "', AmountPaid " << c.AmountPaid << ", run statuses " << c.Time.items[0].Status << "/"
        << c.Time.items[1].Status << ", MicroStart " << c.Time.items[0].MicroStart << "/" << c.Time.items[1].MicroStart
        << "}";
}

inline void PrintTo(const HeaderDataType& h, std::ostream* os)
{
    *os << "{RaceName '" << TextToUtf8(h.RaceName) << "', Country '" << TextToUtf8(h.Country) << "', Snow '"
        << TextToUtf8(h.Snow) << "', StartElev " << h.StartElev << ", NumRuns " << h.NumRuns << "}";
}

// It has no base class: the processor reaches it through its member functions, so their names and
// signatures must match the calls ProcessReplyFor makes.
class RecordingHost {
public:
    Text AddressText() const { return IPEdit; }
    void SetMainCaption(const Text& caption) { Captions.push_back(caption); }
    void UpdateTimingScreen() { ++TimingScreenUpdates; }

    Text IPEdit = u"10.0.0.5";
    std::vector<Text> Captions;
    int TimingScreenUpdates = 0;
};

class ReplyFixture : public ::testing::Test {
protected:
    void Apply(const std::string& line)
    {
        SplitReply(AsciiText(line), *reply);
        ProcessReplyFor(*reply, state, host);
    }

    QBRaceType& Race() { return state.RaceData(); }
    SexType& Sex(int sex) { return state.RaceData().SexData[sex]; }
    // Competitors count from 1: the first one added to sex 2 is Slot(2, 1).
    QBCompetitorType& Slot(int sex, int slot) { return state.RaceData().SexData[sex].Competitors[slot]; }

    // gtest builds a new fixture for each test, so these start fresh there.
    RaceState state;
    RecordingHost host;
    std::unique_ptr<SplitReplyType> reply = std::make_unique<SplitReplyType>();
};
