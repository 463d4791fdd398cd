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
#include <limits>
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
            // A running time no film has is not known, here either.
            if (facts.minutes) facts.seconds = secondsFromText(*duration);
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
    // One-second windows, one in each equal share of the film, at most 200 and
    // at least 3 seconds apart. A silent scene then takes about its share of the
    // windows, whatever its place and length.
    constexpr double kWholeFilmSeconds = 100;
    constexpr int kMostWindows = 200;
    constexpr double kLeastShare = 3;
    constexpr int kWindowMs = 1000;
    if (!seconds || !(*seconds > kWholeFilmSeconds) || *seconds > kMaxMinutes * 60.0) return {};
    const int windows = std::min(kMostWindows, static_cast<int>(*seconds / kLeastShare));
    const double shareMs = *seconds * 1000 / windows;
    std::string intervals;
    for (int i = 0; i < windows; ++i) {
        // Each window at its own place in its share (steps of the golden ratio),
        // so that quiet stretches at a steady pace cannot keep falling on them.
        const double place = std::fmod((i + 1) * 0.6180339887498949, 1.0);
        const auto startMs = static_cast<std::int64_t>(i * shareMs + place * (shareMs - kWindowMs));
        const std::string ms = std::to_string(1000 + startMs % 1000);
        if (!intervals.empty()) intervals += ',';
        intervals += std::to_string(startMs / 1000) + '.' + ms.substr(1) + "%+" +
                     std::to_string(kWindowMs / 1000);
    }
    return intervals;
}

std::vector<std::string> ffprobePacketArguments(const std::string& absolutePath,
                                                const std::string& intervals) {
    // Numbers only, one packet a line, so that the answer can be summed as it comes.
    std::vector<std::string> asked = {"-show_entries", "packet=stream_index,duration_time,size",
                                      "-of", "csv=p=0"};
    if (!intervals.empty()) asked.insert(asked.begin(), {"-read_intervals", intervals});
    return reading(absolutePath, asked);
}

void PacketSums::add(std::string_view piece) {
    while (!piece.empty() && !m_broken) {
        const std::size_t end = piece.find('\n');
        const std::string_view part = piece.substr(0, end);
        if (m_lineLength + part.size() > kMostLineBytes) {
            m_broken = true;
            return;
        }
        if (end == std::string_view::npos) {
            std::copy(part.begin(), part.end(), m_line + m_lineLength);
            m_lineLength += part.size();
            return;
        }
        if (m_lineLength == 0) {
            addLine(part);
        } else {
            std::copy(part.begin(), part.end(), m_line + m_lineLength);
            addLine(std::string_view(m_line, m_lineLength + part.size()));
            m_lineLength = 0;
        }
        piece.remove_prefix(end + 1);
    }
}

// "1,0.020000,210": stream index, seconds and bytes. ffprobe ends a packet that
// carries side data with an empty field and an empty line.
void PacketSums::addLine(std::string_view line) {
    while (line.ends_with(',')) line.remove_suffix(1);
    if (line.empty()) return;
    std::string_view fields[4];
    std::size_t count = 0;
    for (std::size_t comma; (comma = line.find(',')) != std::string_view::npos && count < 3;
         line.remove_prefix(comma + 1)) {
        fields[count++] = line.substr(0, comma);
    }
    fields[count++] = line;
    const std::optional<std::int64_t> index = wholeFromText(fields[0]);
    m_broken = count != 3 || !index || *index > std::numeric_limits<int>::max();
    // A size or duration not known, or below zero, keeps the packet from counting.
    bool counts = true;
    const auto number = [&](std::string_view field, auto read) {
        if (field == "N/A") counts = false;
        if (field.starts_with('-')) {
            counts = false;
            field.remove_prefix(1);
        }
        const auto value = read(field);
        if (field != "N/A" && !value) m_broken = true;
        return value.value_or(0);
    };
    if (m_broken) return;
    const double seconds = number(fields[1], secondsFromText);
    const std::int64_t bytes = number(fields[2], wholeFromText);
    if (m_broken || !counts) return;
    if (!m_sums.contains(int(*index)) && m_sums.size() >= 2 * kMaxGroupTracks) {
        m_broken = true;  // more streams than the fields hold
        return;
    }
    Sum& sum = m_sums[int(*index)];
    sum.bytes = std::min(sum.bytes + bytes, kSaturated);
    sum.seconds += seconds;
}

std::map<int, std::int64_t> PacketSums::kbps() const {
    if (m_broken || m_lineLength != 0) return {};
    std::map<int, std::int64_t> kbps;
    for (const auto& [index, sum] : m_sums) {
        if (sum.bytes <= 0 || !(sum.seconds > 0)) continue;
        // Rounded up, so that the audio's space is never under-counted; a
        // hair's width of the seconds' sums is no reason to round up.
        const double rate = std::min(sum.bytes * 8 / sum.seconds / 1000, 1e12);
        kbps[index] = std::llround(std::ceil(rate - 1e-6));
    }
    return kbps;
}

std::map<int, std::int64_t> readPacketAnswer(std::string_view answer) {
    PacketSums sums;
    sums.add(answer);
    return sums.kbps();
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
