/*
 * Estimates how the timing program's time of day maps onto the local clock, and from that how long
 * a racer has been on course. Observe and Rebaseline both run Compare, which remembers instants by
 * gender and CompID, but only Observe lets newly appeared ones become samples. Each sample passes
 * through Sample into Judge, which renews pace, median offset and steadiness. RunningTime only
 * reads those, so it can be asked repeatedly between replies.
 */
#include "display/CourseClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void CourseClock::Observe(const RaceState& state, int64_t localMicros)
{
    Compare(state, &localMicros);
}

void CourseClock::Rebaseline(const RaceState& state)
{
    Compare(state, nullptr);
}

// The marks are renewed with or without a local time, so a standing instant is sampled at most
// once. An instant that returns to 0 clears its mark and counts as an arrival when set again; a
// change from one nonzero value to another gives no sample.
void CourseClock::Compare(const RaceState& state, const int64_t* localMicros)
{
    const QBRaceType& race = state.RaceData();
    for (int sex = 1; sex <= 2; ++sex) {
        const SexType& block = race.SexData[sex];
        auto& seen = seen_[static_cast<size_t>(sex - 1)];
        const int count = std::clamp<int>(block.CompetitorCount, 0, MaxCompetitorsPerSex);
        for (int i = 1; i <= count; ++i) {
            const QBCompetitorType& c = block.Competitors[i];
            // Keyed by CompID because sorting moves competitors between slots. A competitor met
            // for the first time only gets marks: instants already set may be long past.
            const auto [it, isNew] = seen.try_emplace(c.CompID);
            Marks& marks = it->second;
            for (int run = 1; run <= 2; ++run) {
                const size_t r = static_cast<size_t>(run - 1);
                const TimeType& t = c.Time[run];
                // Only an instant that appears now arrived now.
                if (localMicros && !isNew) {
                    if (marks.Start[r] == 0 && t.MicroStart > 0)
                        Sample(t.MicroStart, *localMicros);
                    if (marks.Finish[r] == 0 && t.MicroFinish > 0)
                        Sample(t.MicroFinish, *localMicros);
                    for (int k = 1; k <= 6; ++k) {
                        if (marks.Interval[r][static_cast<size_t>(k - 1)] == 0 && t.MicroInterval[k] > 0)
                            Sample(t.MicroInterval[k], *localMicros);
                    }
                }
                // Stored after the comparisons above; done earlier, no mark would still be 0 when
                // its instant appears, and nothing would be sampled.
                for (int k = 1; k <= 6; ++k)
                    marks.Interval[r][static_cast<size_t>(k - 1)] = t.MicroInterval[k];
                marks.Start[r] = t.MicroStart;
                marks.Finish[r] = t.MicroFinish;
            }
        }
    }
}

void CourseClock::Sample(int64_t instant, int64_t local)
{
    samples_.push_back({instant, local});
    while (samples_.size() > SampleCount)
        samples_.pop_front();
    Judge();
    // Set after Judge, which thus widens its limit by the verdict on the sample before.
    wasSteady_ = steady_;
}

std::optional<int64_t> CourseClock::Offset() const
{
    if (!steady_)
        return std::nullopt;
    return median_;
}

namespace {

// Needs at least one value. Sorts its own copy, so the caller's order survives; an even count
// gives the mean of the middle two, for integers cut toward zero (3 and 6 give 4).
template <typename T>
T MedianOf(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

double CourseClock::PaceOfSamples() const
{
    // Pairs closer than this in the timing program's time say more about
    // the arrivals' jitter than about the pace.
    constexpr int64_t MinSpan = 5'000'000;
    // Each slope is local time over program time: 10 s of program time arriving within 5 s gives
    // 0.5. Instants may arrive out of order, since a negative span turns both differences around.
    std::vector<double> slopes;
    slopes.reserve(samples_.size() * samples_.size() / 2);
    for (size_t i = 0; i < samples_.size(); ++i) {
        for (size_t j = i + 1; j < samples_.size(); ++j) {
            const int64_t span = samples_[j].Instant - samples_[i].Instant;
            if (std::llabs(span) >= MinSpan)
                slopes.push_back(static_cast<double>(samples_[j].Local - samples_[i].Local) / static_cast<double>(span));
        }
    }
    if (slopes.empty())
        return 1.0;
    // The result is always above zero, as RunningTime divides by it: 0.5 stays, 1.015 becomes 1,
    // and so does a zero or negative median.
    const double pace = MedianOf(std::move(slopes));
    // A live timing program keeps time with this computer: a pace this
    // close to 1 is noise, which would only bend the running times.
    return std::abs(pace - 1.0) <= 0.02 || pace <= 0.0 ? 1.0 : pace;
}

void CourseClock::Judge()
{
    steady_ = false;
    if (samples_.size() < MinSamples)
        return;
    pace_ = PaceOfSamples();
    std::vector<int64_t> samples;
    samples.reserve(samples_.size());
    for (const Arrival& a : samples_)
        samples.push_back(a.Local - static_cast<int64_t>(std::llround(static_cast<double>(a.Instant) * pace_)));
    const int64_t median = MedianOf(samples);
    std::vector<int64_t> deviations;
    deviations.reserve(samples.size());
    for (const int64_t s : samples)
        deviations.push_back(std::llabs(s - median));
    // Still the latest arrival, because MedianOf sorted a copy.
    const int64_t newest = samples.back();
    // The spread as a standard deviation (1.4826 MAD), the median's error
    // 1.25 of that over the root of the count: compared squared. Once
    // steady, a little more error is borne, so the clock does not flicker.
    const double sigma = 1.4826 * static_cast<double>(MedianOf(std::move(deviations)));
    // With 25 samples and a median deviation of 100,000 µs, sigma is 148,260 and the error 1.25 *
    // 148,260 / 5 = 37,065 µs, within the limit of 50,000.
    const double error2 = 1.5625 * sigma * sigma / static_cast<double>(samples.size());
    const double max = static_cast<double>(MaxStandardError) * (wasSteady_ ? 1.5 : 1.0);
    steady_ = error2 <= max * max && std::llabs(newest - median) <= SteadyLatest;
    median_ = median;
}

std::optional<int32_t> CourseClock::RunningTime(int64_t microStart, int64_t localMicros) const
{
    const std::optional<int64_t> offset = Offset();
    if (!offset || microStart <= 0)
        return std::nullopt;
    // The timing program's time now, from the local time at its pace.
    const auto programNow = static_cast<int64_t>(std::llround(static_cast<double>(localMicros - *offset) / pace_));
    const int64_t elapsed = programNow - microStart;
    if (elapsed < 0 || elapsed > 24LL * 3600 * 1'000'000)
        return std::nullopt;
    // 45,370,000 µs becomes 453 tenths, then 45,300 ms. The 24-hour limit above keeps the result
    // within 32 bits.
    return static_cast<int32_t>(elapsed / 100'000 * 100);
}

Text RunningTimeLine(const AnnouncerOnCourse& racer, const CourseClock& clock, int64_t localMicros,
                     const AnnouncerWords& words)
{
    const std::optional<int32_t> running = clock.RunningTime(racer.MicroStart, localMicros);
    if (!running)
        return {};
    Text line = racer.Bib;
    if (!racer.Name.empty())
        line += u"  " + racer.Name;
    return line + u"  " + RunningTimeText(*running, words[static_cast<size_t>(AnnouncerWord::RunningTime)]);
}
