/*
 * Estimates the finish of a racer still on course from the latest intermediate reached. That split
 * is multiplied by the median finish-to-split ratio of those already finished, and the result is
 * placed among their times. ProjectCombined can then add the first run to a projection made by
 * ProjectFinish, and ProjectionText puts either form into words.
 */
#include "display/SplitProjection.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/Text.h"
#include "race/TimeTexts.h"

namespace {

// finish / split as a fraction, compared and multiplied exactly: the
// projection is cut to hundredths, and a ratio in floating point can land
// a hair under a whole hundredth.
struct Ratio {
    int64_t Finish = 0;
    int64_t Split = 0;
};

bool Less(const Ratio& a, const Ratio& b)
{
    // Cross-multiplying keeps the order only while both Split values are positive. 80000/40000
    // against 75000/30000 compares 2400000000 with 3000000000, so 2.0 sorts before 2.5. The inputs
    // are 32-bit times, so the products fit.
    return a.Finish * b.Split < b.Finish * a.Split;
}

int32_t CutToHundredths(__int128 ms)
{
    // 0 tells the caller there is no usable time, also when the value is too large; 84567 becomes
    // 84560.
    if (ms <= 0 || ms > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(ms / 10 * 10);
}

// Indexed by ProjectionWord, so the order must match that enum.
constexpr const char* EnglishWords[static_cast<size_t>(ProjectionWord::Count)] = {
    GP_TRANSLATE_NOOP("Projection", "on pace for %1, %2"),
    GP_TRANSLATE_NOOP("Projection", "%1st"),
    GP_TRANSLATE_NOOP("Projection", "%1nd"),
    GP_TRANSLATE_NOOP("Projection", "%1rd"),
    GP_TRANSLATE_NOOP("Projection", "%1th"),
    GP_TRANSLATE_NOOP("Projection", "%1; combined %2, %3"),
};

const Text& Word(const ProjectionWords& words, ProjectionWord word)
{
    return words[static_cast<size_t>(word)];
}

} // namespace

std::optional<SplitProjection> ProjectFinish(const SplitAnalysis& analysis, const SplitRow& row)
{
    const size_t finish = static_cast<size_t>(analysis.Points() - 1);
    // No projection for a racer who already has a finish time, or whose run has status 2 or 4.
    if (analysis.Run == 0 || row.Points[finish].Time != 0 || row.Status == 2 || row.Status == 4)
        return std::nullopt;
    // The last intermediate with a time counts; one missed before it does not matter.
    int latest = -1;
    for (size_t p = 0; p < finish; ++p)
        if (row.Points[p].Time > 0)
            latest = static_cast<int>(p);
    if (latest < 0)
        return std::nullopt;
    const size_t at = static_cast<size_t>(latest);

    std::vector<Ratio> ratios;
    for (const SplitRow& other : analysis.Rows) {
        // A finish rank leaves out disqualified runs, and the positive split keeps zero out of the
        // divisions below.
        if (other.Points[finish].Rank > 0 && other.Points[at].Time > 0)
            ratios.push_back({other.Points[finish].Time, other.Points[at].Time});
    }
    // The median indexes into ratios, so this minimum must stay at 1 or more.
    if (static_cast<int>(ratios.size()) < MinProjectionFinishers)
        return std::nullopt;
    std::sort(ratios.begin(), ratios.end(), Less);
    const size_t n = ratios.size();
    // 128 bits because the even case multiplies three times together, which can exceed 64 bits.
    // Multiplying before the one division loses nothing until the final cut.
    const __int128 split = row.Points[at].Time;
    __int128 projected = 0;
    if (n % 2 == 1) {
        const Ratio& m = ratios[n / 2];
        projected = split * m.Finish / m.Split;
    } else {
        // The mean of the two middle ratios, still as one fraction.
        const Ratio& a = ratios[n / 2 - 1];
        const Ratio& b = ratios[n / 2];
        // With a split of 40000 and middle ratios 80000/40000 and 75000/30000, this is 40000 *
        // 5400000000 / 2400000000 = 90000, a ratio of 2.25.
        projected = split * (static_cast<__int128>(a.Finish) * b.Split + static_cast<__int128>(b.Finish) * a.Split)
                    / (static_cast<__int128>(2) * a.Split * b.Split);
    }

    SplitProjection projection;
    projection.Intermediate = latest + 1;
    projection.Finishers = static_cast<int>(n);
    projection.Time = CutToHundredths(projected);
    if (projection.Time == 0)
        return std::nullopt;
    // Only strictly faster finishers push the rank down, so a projection equal to a finisher's
    // time shares that place.
    projection.Rank = 1;
    for (const SplitRow& other : analysis.Rows) {
        const SplitMark& f = other.Points[finish];
        if (f.Rank > 0 && f.Time < projection.Time)
            ++projection.Rank;
    }
    // Negative when the racer is on pace to beat the best finish so far.
    projection.Gap = projection.Time - analysis.BestPoint[finish];
    return projection;
}

void ProjectCombined(SplitProjection& projection, int32_t firstRun, const std::vector<int32_t>& combinedTimes)
{
    // Without a first run, or with nobody to compare against, Combined is left as it was.
    if (firstRun <= 0 || combinedTimes.empty())
        return;
    SplitProjection::CombinedResult combined;
    // 52000 + 53000 = 105000 against combined times of 104000 and 106000 gives rank 2 and a gap of
    // 1000. The times passed in must be real ones: a 0 among them would count as the best.
    combined.Time = firstRun + projection.Time;
    combined.Rank = 1;
    int32_t best = combinedTimes.front();
    for (const int32_t time : combinedTimes) {
        if (time < combined.Time)
            ++combined.Rank;
        best = std::min(best, time);
    }
    combined.Gap = combined.Time - best;
    projection.Combined = combined;
}

const char* ProjectionWordEnglish(ProjectionWord word)
{
    return EnglishWords[static_cast<size_t>(word)];
}

const ProjectionWords& EnglishProjectionWords()
{
    static const ProjectionWords words = [] {
        ProjectionWords made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = AsciiText(EnglishWords[i]);
        return made;
    }();
    return words;
}

Text PlaceText(int32_t rank, const ProjectionWords& words)
{
    ProjectionWord suffix = ProjectionWord::Other;
    const int32_t tens = rank % 100;
    // 11, 12 and 13 take "th" in every hundred, so 11 and 112 skip the switch while 21 gives
    // "21st" and 122 "122nd".
    if (tens < 11 || tens > 13) {
        switch (rank % 10) {
        case 1: suffix = ProjectionWord::First; break;
        case 2: suffix = ProjectionWord::Second; break;
        case 3: suffix = ProjectionWord::Third; break;
        default: break;
        }
    }
    return FillTemplate(Word(words, suffix), {DecimalText(rank)});
}

Text ProjectionText(const SplitProjection& projection, const ProjectionWords& words)
{
    const Text run =
        FillTemplate(Word(words, ProjectionWord::OnPace), {PlaceText(projection.Rank, words), FormatDifference(projection.Gap)});
    if (!projection.Combined)
        return run;
    // The finished run text goes in as %1, so a translation can place it anywhere in the longer
    // sentence.
    return FillTemplate(Word(words, ProjectionWord::OnPaceCombined),
                        {run, PlaceText(projection.Combined->Rank, words), FormatDifference(projection.Combined->Gap)});
}
