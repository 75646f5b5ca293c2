#pragma once
// What a racer on course is heading for: from the latest intermediate the
// racer passed, the finish time that this run's finishers' pace from that
// point gives, and the rank and gap that time would have now.
//
// The estimate is the median of finish time / split time over the finishers
// who passed the same intermediate, times the racer's split time, cut to
// hundredths. The median keeps one slow or fast finisher from pulling the
// projection; with fewer than three such finishers there is none.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/Translatable.h"
#include "display/SplitAnalysis.h"

constexpr int MinProjectionFinishers = 3;

struct SplitProjection {
    int Intermediate = 0; // 1..6, the point it is projected from
    int Finishers = 0;    // the finishers the median is taken over
    int32_t Time = 0;     // projected run time, ms
    int32_t Rank = 0;     // among the run's finishers now
    int32_t Gap = 0;      // to the run's leader, ms; negative when ahead
    // In the second run of a two-run race: the first run plus the projected
    // run, ranked among the combined results and against the combined leader.
    struct CombinedResult {
        int32_t Time = 0;
        int32_t Rank = 0;
        int32_t Gap = 0;
        bool operator==(const CombinedResult&) const = default;
    };
    std::optional<CombinedResult> Combined;
    bool operator==(const SplitProjection&) const = default;
};

// The projection of row, a racer still on course (no finish time); none
// before an intermediate or with too few finishers who passed it.
std::optional<SplitProjection> ProjectFinish(const SplitAnalysis& analysis, const SplitRow& row);
// The combined result projection gives a racer whose first run took
// firstRun ms, among the combined times of those who finished both runs.
void ProjectCombined(SplitProjection& projection, int32_t firstRun, const std::vector<int32_t>& combinedTimes);

enum class ProjectionWord {
    OnPace, // "on pace for %1, %2": the place, the gap
    First,  // "%1st"
    Second, // "%1nd"
    Third,  // "%1rd"
    Other,  // "%1th"
    OnPaceCombined, // "%1; combined %2, %3": the run's projection, the place, the gap
    Count
};
using ProjectionWords = std::array<Text, static_cast<size_t>(ProjectionWord::Count)>;
const char* ProjectionWordEnglish(ProjectionWord word);
const ProjectionWords& EnglishProjectionWords();
template <typename Translate>
ProjectionWords TranslateProjectionWords(Translate translate)
{
    return TranslateWords<ProjectionWords>("Projection",
                                           [](size_t i) { return ProjectionWordEnglish(static_cast<ProjectionWord>(i)); },
                                           translate);
}

// "3rd", "11th", "22nd".
Text PlaceText(int32_t rank, const ProjectionWords& words = EnglishProjectionWords());
// "on pace for 3rd, +0.42", in a second run "on pace for 3rd, +0.42; combined 2nd, +0.10".
Text ProjectionText(const SplitProjection& projection, const ProjectionWords& words = EnglishProjectionWords());
