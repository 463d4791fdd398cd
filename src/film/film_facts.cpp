#include "film_facts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int64_t> wholeFromText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = std::min(value * 10 + (c - '0'), kSaturated);
    }
    return value;
}

std::optional<double> secondsFromText(std::string_view text) {
    double seconds = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || text.starts_with('-') ||
        !std::isfinite(seconds)) {
        return std::nullopt;
    }
    return seconds;
}

std::optional<int> minutesFromSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    const std::optional<std::int64_t> seconds = wholeFromText(text.substr(0, point));
    if (!seconds) return std::nullopt;
    bool fraction = false;
    bool underHalf = true;  // the fraction is less than half a second
    if (point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        if (decimals.empty()) return std::nullopt;
        for (const char c : decimals) {
            if (!isDigit(c)) return std::nullopt;
            fraction = fraction || c != '0';
        }
        underHalf = decimals[0] < '5';
    }
    // A hair over a whole minute (ffprobe's 7200.005 s for a two-hour film) is
    // that minute; anything more is the next.
    const bool hairOver = fraction && underHalf && *seconds > 0 && *seconds % 60 == 0;
    const std::int64_t minutes = (*seconds + (fraction && !hairOver ? 1 : 0) + 59) / 60;
    if (minutes < 1 || minutes > kMaxMinutes) return std::nullopt;
    return static_cast<int>(minutes);
}

std::optional<std::vector<AudioGroup>> groupsFromRates(const std::vector<int>& rates) {
    std::map<int, int> tracksByRate;
    for (const int kbps : rates) ++tracksByRate[kbps];
    std::vector<AudioGroup> byCount;
    for (const auto& [kbps, count] : tracksByRate) byCount.push_back({count, kbps, {}});
    std::sort(byCount.begin(), byCount.end(), [](const AudioGroup& a, const AudioGroup& b) {
        return std::pair(a.count, a.kbps) > std::pair(b.count, b.kbps);
    });

    std::vector<AudioGroup> groups(2);
    if (!byCount.empty()) groups[0] = byCount[0];
    std::int64_t restKbps = 0;
    for (std::size_t i = 1; i < byCount.size(); ++i) {
        groups[1].count += byCount[i].count;
        restKbps += std::int64_t{byCount[i].count} * byCount[i].kbps;
        groups[1].averaged.insert(groups[1].averaged.end(), byCount[i].count, byCount[i].kbps);
    }
    if (groups[1].count > 0) {
        // Rounded up, so the audio's space is never under-counted.
        groups[1].kbps = static_cast<int>((restKbps + groups[1].count - 1) / groups[1].count);
    }
    // Told beside the mean, which no track has.
    std::sort(groups[1].averaged.rbegin(), groups[1].averaged.rend());
    if (byCount.size() <= 2) groups[1].averaged.clear();
    for (const AudioGroup& group : groups) {
        if (group.count > kMaxGroupTracks) return std::nullopt;
    }
    return groups;
}

FilmFacts factsFrom(const StreamFacts& stream, const std::map<int, std::int64_t>& measured) {
    FilmFacts facts;
    facts.minutes = stream.minutes;
    facts.seconds = stream.seconds;
    if (stream.bytes) facts.footprint = Footprint{*stream.bytes, 1};
    if (!stream.tracks) return facts;
    std::vector<int> rates;
    for (const AudioTrack& track : *stream.tracks) {
        std::int64_t kbps = track.kbps;
        if (kbps == 0) {
            const auto found = measured.find(track.index);
            if (found != measured.end()) kbps = found->second;
        }
        if (kbps < 1 || kbps > kMaxKbps) return facts;
        rates.push_back(static_cast<int>(kbps));
    }
    facts.audio = groupsFromRates(rates);
    return facts;
}
