#pragma once
// Two race states compared whole: every record in storage order, both
// headers, the course status and the identity of the timing program.

#include <gtest/gtest.h>

#include "race/RaceDatabase.h"

inline void ExpectSameRaceState(const RaceState& a, const RaceState& b)
{
    EXPECT_TRUE(a.ConnectedSoftware == b.ConnectedSoftware);
    EXPECT_TRUE(a.TimingLines == b.TimingLines);
    EXPECT_TRUE(a.DNFBib == b.DNFBib);
    EXPECT_EQ(a.RaceData().CurrentSex, b.RaceData().CurrentSex);
    for (int sex = 1; sex <= 2; ++sex) {
        SCOPED_TRACE(sex);
        const SexType& x = a.RaceData().SexData[sex];
        const SexType& y = b.RaceData().SexData[sex];
        EXPECT_TRUE(x.NonComp.Header == y.NonComp.Header);
        ASSERT_EQ(x.CompetitorCount, y.CompetitorCount);
        for (int i = 1; i <= x.CompetitorCount; ++i)
            EXPECT_TRUE(x.Competitors[i] == y.Competitors[i]) << "slot " << i;
    }
}
