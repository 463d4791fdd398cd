#include "ffprobe_answer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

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

}  // namespace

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
        // The file's size; one too large to count is not known.
        if (const auto size = scalarText(format.toObject(), QStringLiteral("size"))) {
            const std::optional<std::int64_t> bytes = wholeFromText(*size);
            if (bytes && *bytes < kSaturated) facts.bytes = bytes;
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

FilmFacts readFfprobeAnswer(std::string_view answer) {
    return factsFrom(readStreamAnswer(answer), {});
}
