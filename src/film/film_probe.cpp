#include "film_probe.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "containers.h"

namespace {

// What the fields hold: four digits for minutes and kbps, one for a count.
constexpr int kMaxMinutes = 9999;
constexpr int kMaxKbps = 9999;
constexpr int kMaxGroupTracks = 9;

// Digits beyond what any value here can use still count, but saturate.
constexpr std::int64_t kSaturated = std::int64_t{1} << 40;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leading digits of text as a number, saturating; how many there were in `length`.
std::int64_t leadingNumber(std::string_view text, std::size_t& length) {
    std::int64_t value = 0;
    length = 0;
    while (length < text.size() && isDigit(text[length])) {
        value = std::min(value * 10 + (text[length] - '0'), kSaturated);
        ++length;
    }
    return value;
}

}  // namespace

std::optional<int> minutesFromSeconds(std::string_view text) {
    std::size_t length = 0;
    const std::int64_t seconds = leadingNumber(text, length);
    if (length == 0) return std::nullopt;
    bool fraction = false;
    if (length < text.size()) {
        if (text[length] != '.') return std::nullopt;
        std::string_view decimals = text.substr(length + 1);
        if (decimals.empty()) return std::nullopt;
        for (const char c : decimals) {
            if (!isDigit(c)) return std::nullopt;
            fraction = fraction || c != '0';
        }
    }
    const std::int64_t minutes = (seconds + (fraction ? 1 : 0) + 59) / 60;
    if (minutes < 1 || minutes > kMaxMinutes) return std::nullopt;
    return static_cast<int>(minutes);
}

namespace {

// A text of digits alone as a number, saturating; nothing for any other text.
std::optional<std::int64_t> wholeFromText(std::string_view text) {
    std::size_t length = 0;
    const std::int64_t value = leadingNumber(text, length);
    if (length == 0 || length != text.size()) return std::nullopt;
    return value;
}

// A non-negative decimal as ffprobe writes times, "0.021333".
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

// A string member's text, or a number's shortest exact decimal form ("150",
// "140.5"); else nothing.
std::optional<std::string> scalarText(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isString()) return value.toString().toStdString();
    if (value.isDouble()) {
        return QByteArray::number(value.toDouble(), 'f', QLocale::FloatingPointShortest)
            .toStdString();
    }
    return std::nullopt;
}

// Matroska keeps a track's rate only among its statistics tags, as BPS or,
// with a language, as BPS-eng and the like; the plain one wins.
std::optional<std::string> bpsTag(const QJsonObject& stream) {
    const QJsonValue tags = stream.value(QLatin1String("tags"));
    if (!tags.isObject()) return std::nullopt;
    const QJsonObject tagObject = tags.toObject();
    if (std::optional<std::string> plain = scalarText(tagObject, QStringLiteral("BPS")))
        return plain;
    for (const QString& key : tagObject.keys()) {
        if (key.startsWith(QLatin1String("BPS-"))) return scalarText(tagObject, key);
    }
    return std::nullopt;
}

// The rate a track states in kbps: 0 when it states none, or one that rounds to 0.
std::int64_t statedKbps(const QJsonObject& stream) {
    std::optional<std::string> bitRate = scalarText(stream, QStringLiteral("bit_rate"));
    if (!bitRate || *bitRate == "N/A") bitRate = bpsTag(stream);
    if (!bitRate) return 0;
    // Bits per second in kbps, rounded to the nearest.
    return (wholeFromText(*bitRate).value_or(0) + 500) / 1000;
}

// The tracks' rates in the two groups of the window.
std::optional<std::vector<AudioGroup>> groupsFromRates(const std::vector<int>& rates) {
    std::map<int, int> tracksByRate;
    for (const int kbps : rates) ++tracksByRate[kbps];
    std::vector<AudioGroup> byCount;
    for (const auto& [kbps, count] : tracksByRate) byCount.push_back({count, kbps});
    std::sort(byCount.begin(), byCount.end(), [](const AudioGroup& a, const AudioGroup& b) {
        return std::pair(a.count, a.kbps) > std::pair(b.count, b.kbps);
    });

    std::vector<AudioGroup> groups(2);
    if (!byCount.empty()) groups[0] = byCount[0];
    std::int64_t restKbps = 0;
    for (std::size_t i = 1; i < byCount.size(); ++i) {
        groups[1].count += byCount[i].count;
        restKbps += std::int64_t{byCount[i].count} * byCount[i].kbps;
    }
    if (groups[1].count > 0) {
        // Rounded up, so the audio's space is never under-counted.
        groups[1].kbps = static_cast<int>((restKbps + groups[1].count - 1) / groups[1].count);
    }
    for (const AudioGroup& group : groups) {
        if (group.count > kMaxGroupTracks) return std::nullopt;
    }
    return groups;
}

std::optional<std::vector<AudioTrack>> audioTracks(const QJsonArray& streams) {
    std::vector<AudioTrack> tracks;
    for (const QJsonValue& item : streams) {
        if (!item.isObject()) return std::nullopt;
        const QJsonObject stream = item.toObject();
        if (stream.value(QLatin1String("codec_type")).toString() != QLatin1String("audio"))
            continue;
        const QJsonValue index = stream.value(QLatin1String("index"));
        tracks.push_back({index.isDouble() ? index.toInt(-1) : -1, statedKbps(stream)});
        if (tracks.size() > 2 * kMaxGroupTracks) return std::nullopt;  // more than the fields hold
    }
    return tracks;
}

std::optional<QJsonObject> jsonObject(std::string_view answer) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(answer.data(), qsizetype(answer.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// The options before and after what is asked for, the same for every reading.
std::vector<std::string> reading(const std::string& absolutePath,
                                 const std::vector<std::string>& asked) {
    std::vector<std::string> arguments = {
        // Nothing but the answer on standard output.
        "-v",
        "error",
        "-hide_banner",
        // No network, pipe or other protocol, and only demuxers that read this one file.
        "-protocol_whitelist",
        "file",
        "-format_whitelist",
        ffprobeFormatWhitelist(),
        "-select_streams",
        "a",
    };
    arguments.insert(arguments.end(), asked.begin(), asked.end());
    // With the protocol named, no name is taken as an option, a URL or another protocol.
    arguments.insert(arguments.end(), {"-i", "file:" + absolutePath});
    return arguments;
}

}  // namespace

std::vector<std::string> ffprobeArguments(const std::string& absolutePath) {
    // JSON escapes every text, so that no tag can pass for another entry.
    return reading(absolutePath,
                   {"-show_entries", "format=duration:stream=index,codec_type,bit_rate:stream_tags",
                    "-of", "json"});
}

StreamFacts readStreamAnswer(std::string_view answer) {
    StreamFacts facts;
    const std::optional<QJsonObject> root = jsonObject(answer);
    if (!root) return facts;
    const QJsonValue format = root->value(QLatin1String("format"));
    if (format.isObject()) {
        if (const auto duration = scalarText(format.toObject(), QStringLiteral("duration"))) {
            facts.minutes = minutesFromSeconds(*duration);
            if (const std::optional<double> seconds = secondsFromText(*duration))
                facts.seconds = *seconds;
        }
    }
    const QJsonValue streams = root->value(QLatin1String("streams"));
    if (streams.isArray()) facts.tracks = audioTracks(streams.toArray());
    return facts;
}

bool needsMeasuring(const StreamFacts& facts) {
    if (!facts.tracks) return false;
    return std::any_of(facts.tracks->begin(), facts.tracks->end(),
                       [](const AudioTrack& track) { return track.kbps == 0; });
}

std::string packetIntervals(std::optional<double> seconds) {
    constexpr int kWindows = 5;
    constexpr int kWindowSeconds = 20;
    if (!seconds) return "%+" + std::to_string(kWindows * kWindowSeconds);
    if (*seconds <= kWindows * kWindowSeconds) return {};
    std::string intervals;
    for (int i = 0; i < kWindows; ++i) {
        // Each window in the middle of its share of the film.
        const auto middle = static_cast<std::int64_t>(*seconds * (2 * i + 1) / (2 * kWindows));
        if (!intervals.empty()) intervals += ',';
        intervals +=
            std::to_string(middle - kWindowSeconds / 2) + "%+" + std::to_string(kWindowSeconds);
    }
    return intervals;
}

std::vector<std::string> ffprobePacketArguments(const std::string& absolutePath,
                                                const std::string& intervals) {
    std::vector<std::string> asked = {"-show_entries", "packet=stream_index,size,duration_time",
                                      "-of", "json=compact=1"};
    if (!intervals.empty()) asked.insert(asked.begin(), {"-read_intervals", intervals});
    return reading(absolutePath, asked);
}

std::map<int, std::int64_t> readPacketAnswer(std::string_view answer) {
    const std::optional<QJsonObject> root = jsonObject(answer);
    if (!root) return {};
    struct Sum {
        std::int64_t bytes = 0;
        double seconds = 0;
    };
    std::map<int, Sum> sums;
    for (const QJsonValue& item : root->value(QLatin1String("packets")).toArray()) {
        const QJsonObject packet = item.toObject();
        const QJsonValue index = packet.value(QLatin1String("stream_index"));
        const auto size = scalarText(packet, QStringLiteral("size"));
        const auto duration = scalarText(packet, QStringLiteral("duration_time"));
        if (!index.isDouble() || !size || !duration) continue;
        const std::optional<std::int64_t> bytes = wholeFromText(*size);
        const std::optional<double> seconds = secondsFromText(*duration);
        if (!bytes || !seconds) continue;
        Sum& sum = sums[index.toInt(-1)];
        sum.bytes = std::min(sum.bytes + *bytes, kSaturated);
        sum.seconds += *seconds;
    }
    std::map<int, std::int64_t> kbps;
    for (const auto& [index, sum] : sums) {
        if (sum.bytes > 0 && sum.seconds > 0)
            kbps[index] = std::llround(std::min(sum.bytes * 8 / sum.seconds / 1000, 1e12));
    }
    return kbps;
}

FilmFacts factsFrom(const StreamFacts& stream, const std::map<int, std::int64_t>& measured) {
    FilmFacts facts;
    facts.minutes = stream.minutes;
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

FilmFacts readFfprobeAnswer(std::string_view answer) {
    return factsFrom(readStreamAnswer(answer), {});
}
