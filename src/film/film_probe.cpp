#include "film_probe.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <algorithm>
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

// A duration in seconds as ffprobe writes it, "140.021000", in minutes rounded up.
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

// Bits per second as a whole number, in kbps rounded to the nearest.
std::optional<int> kbpsFromBitsPerSecond(std::string_view text) {
    std::size_t length = 0;
    const std::int64_t bitsPerSecond = leadingNumber(text, length);
    if (length == 0 || length != text.size()) return std::nullopt;
    const std::int64_t kbps = (bitsPerSecond + 500) / 1000;
    if (kbps < 1 || kbps > kMaxKbps) return std::nullopt;
    return static_cast<int>(kbps);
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

std::optional<int> trackKbps(const QJsonObject& stream) {
    std::optional<std::string> bitRate = scalarText(stream, QStringLiteral("bit_rate"));
    if (!bitRate || *bitRate == "N/A") bitRate = bpsTag(stream);
    if (!bitRate) return std::nullopt;
    return kbpsFromBitsPerSecond(*bitRate);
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

std::optional<std::vector<AudioGroup>> audioFromStreams(const QJsonArray& streams) {
    std::vector<int> rates;
    for (const QJsonValue& item : streams) {
        if (!item.isObject()) return std::nullopt;
        const QJsonObject stream = item.toObject();
        if (stream.value(QLatin1String("codec_type")).toString() != QLatin1String("audio"))
            continue;
        const std::optional<int> kbps = trackKbps(stream);
        if (!kbps) return std::nullopt;
        rates.push_back(*kbps);
        if (rates.size() > 2 * kMaxGroupTracks) return std::nullopt;  // more than the fields hold
    }
    return groupsFromRates(rates);
}

}  // namespace

std::vector<std::string> ffprobeArguments(const std::string& absolutePath) {
    return {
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
        "-show_entries",
        "format=duration:stream=codec_type,bit_rate:stream_tags",
        // JSON escapes every text, so that no tag can pass for another entry.
        "-of",
        "json",
        // With the protocol named, no name is taken as an option, a URL or another protocol.
        "-i",
        "file:" + absolutePath,
    };
}

FilmFacts readFfprobeAnswer(std::string_view answer) {
    FilmFacts facts;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(answer.data(), qsizetype(answer.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return facts;
    const QJsonObject root = document.object();
    const QJsonValue format = root.value(QLatin1String("format"));
    if (format.isObject()) {
        if (const auto duration = scalarText(format.toObject(), QStringLiteral("duration")))
            facts.minutes = minutesFromSeconds(*duration);
    }
    const QJsonValue streams = root.value(QLatin1String("streams"));
    if (streams.isArray()) facts.audio = audioFromStreams(streams.toArray());
    return facts;
}
