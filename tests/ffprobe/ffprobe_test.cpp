#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "ffprobe_answer.h"
#include "ffprobe_call.h"

namespace {

// "2x448 1x192" for the two groups, "1x448 2x60(72+48)" where a mean stands for
// the tracks' own rates, "-" for no audio facts.
std::string groupsText(const std::optional<std::vector<AudioGroup>>& audio) {
    if (!audio) return "-";
    std::string text;
    for (const AudioGroup& group : *audio) {
        if (!text.empty()) text += ' ';
        text += std::to_string(group.count) + 'x' + std::to_string(group.kbps);
        for (std::size_t i = 0; i < group.averaged.size(); ++i)
            text += (i ? '+' : '(') + std::to_string(group.averaged[i]) +
                    (i + 1 == group.averaged.size() ? ")" : "");
    }
    return text;
}

std::string minutesText(const std::optional<int>& minutes) {
    return minutes ? std::to_string(*minutes) : "-";
}

std::string storedAnswer(const std::string& name) {
    std::ifstream file(std::string(FFPROBE_ANSWERS_DIR) + '/' + name, std::ios::binary);
    EXPECT_TRUE(file) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// An answer shaped like ffprobe's, with these duration and stream texts.
std::string answerWith(const std::string& duration, const std::vector<std::string>& streams) {
    std::string answer = "{\n    \"streams\": [";
    for (std::size_t i = 0; i < streams.size(); ++i) {
        answer += (i ? ",\n        {" : "\n        {") + streams[i] + '}';
    }
    return answer + "\n    ],\n    \"format\": {\"duration\": \"" + duration + "\"}\n}\n";
}

std::string audioStream(const std::string& bitRate) {
    return R"("codec_type": "audio", "bit_rate": ")" + bitRate + '"';
}

std::string answerWithRates(const std::vector<std::string>& bitRates) {
    std::vector<std::string> streams;
    for (const std::string& bitRate : bitRates) streams.push_back(audioStream(bitRate));
    return answerWith("140.000000", streams);
}

TEST(FfprobeArguments, PassPathWholeAsTheFileToRead) {
    std::vector<std::string> others = ffprobeArguments("/x");
    others.pop_back();
    for (const std::string path : {"/films/Der Film.mkv", "/films/-i pipe:0 %03d?x#y|z.vob",
                                   "/a\nb\r\t'\"$(x)`y`;\xC3\xA9\xFF.mp4", "/--help"}) {
        const std::vector<std::string> arguments = ffprobeArguments(path);
        ASSERT_GE(arguments.size(), 2u);
        EXPECT_EQ(arguments.back(), "file:" + path);
        EXPECT_EQ(arguments[arguments.size() - 2], "-i");
        // Nothing else depends on the name.
        EXPECT_EQ(std::vector(arguments.begin(), arguments.end() - 1), others);
    }
}

// Real answers of ffprobe 5.1 to ffprobeArguments() on films of 2 min 20 s
// (the TS one 11 s), made with ffmpeg.
struct StoredCase {
    const char* file;
    const char* minutes;
    const char* audio;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.file; }

class StoredAnswers : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredAnswers, GiveFacts) {
    const FilmFacts facts = readFfprobeAnswer(storedAnswer(GetParam().file));
    EXPECT_EQ(minutesText(facts.minutes), GetParam().minutes);
    EXPECT_EQ(groupsText(facts.audio), GetParam().audio);
}

INSTANTIATE_TEST_SUITE_P(
    Films, StoredAnswers,
    testing::Values(
        StoredCase{"mp4-ac3-448-448-192.json", "3", "2x448 1x192"},
        // Two AAC tracks whose rate is only in a BPS or BPS-eng tag, one AC-3 with its own.
        StoredCase{"mkv-aac-bps-tags-ac3-192.json", "3", "2x448 1x192"},
        StoredCase{"mkv-aac-no-rate.json", "3", "-"},
        // One track each: the higher rate first.
        StoredCase{"vob-mp2-224-ac3-448.json", "3", "1x448 1x224"},
        StoredCase{"mp4-no-audio.json", "3", "0x0 0x0"},
        // 448 twice, then 192, 128 and 96 at their mean 138.67, rounded up.
        StoredCase{"mp4-ac3-four-rates.json", "3", "2x448 3x139(192+128+96)"},
        StoredCase{"mp4-ten-ac3-192.json", "3", "-"},
        // The tracks listed again under the program are not counted twice.
        StoredCase{"ts-programs-11-seconds.json", "1", "1x448 1x224"},
        // Tag texts with quotes, newlines and '=' that read like bit_rate, BPS and duration.
        StoredCase{"mkv-tags-faking-entries.json", "3", "-"},
        // ffprobe's answer when it cannot read the file, and one cut short.
        StoredCase{"not-a-film.json", "-", "-"}, StoredCase{"cut-short.json", "-", "-"}));

// Up, but for less than half a second over a whole minute, which is that minute.
TEST(ReadFfprobeAnswer, RoundsDurationUpToWholeMinutes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"120.000000", "2"},
        {"7200.005000", "120"},
        {"7200.499999", "120"},
        {"7200.500000", "121"},
        {"7200.5", "121"},
        {"7201.000000", "121"},
        {"7199.999000", "120"},
        {"7259.100000", "121"},
        {"0.000001", "1"},
        {"0.300000", "1"},
        {"59.400000", "1"},
        {"60.400000", "1"},
        {"599940.000000", "9999"},
        {"599940.400000", "9999"},
        {"599940.500000", "-"},
        {"599941.000000", "-"},
        {"0.000000", "-"},
        {"-140.000000", "-"},
        {"N/A", "-"},
        {"nan", "-"},
        {"inf", "-"},
        {"1.4e2", "-"},
        {"140.", "-"},
        {".5", "-"},
        {" 140.0", "-"},
        {"99999999999999999999999.0", "-"},
    };
    for (const auto& [duration, minutes] : cases) {
        EXPECT_EQ(minutesText(readFfprobeAnswer(answerWith(duration, {})).minutes), minutes)
            << duration;
    }
}

// The file's size, for whether it fits on the disc: one film file.
TEST(ReadFfprobeAnswer, ReadsTheFilesSize) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("734003201")", "734003201"},
        {"734003201", "734003201"},
        {R"("0")", "0"},
        {R"("1099511627775")", "1099511627775"},
        {R"("1099511627776")", "-"},
        {R"("N/A")", "-"},
        {R"("-1")", "-"},
        {R"("7.3e8")", "-"},
        {"null", "-"},
    };
    for (const auto& [size, bytes] : cases) {
        std::string answer = answerWith("140.000000", {audioStream("448000")});
        answer.replace(answer.find("\"duration\""), 0, "\"size\": " + size + ", ");
        const FilmFacts facts = readFfprobeAnswer(answer);
        EXPECT_EQ(facts.footprint ? std::to_string(facts.footprint->bytes) : "-", bytes) << size;
        if (facts.footprint) {
            EXPECT_EQ(facts.footprint->files, 1);
        }
        EXPECT_EQ(facts.seconds, 140.0);
    }
}

TEST(ReadFfprobeAnswer, ReadsEachTracksRateInWholeKbps) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"448000", "1x448 0x0"},
        {"447500", "1x448 0x0"},
        {"447499", "1x447 0x0"},
        {"500", "1x1 0x0"},
        {"9999499", "1x9999 0x0"},
        {"499", "-"},
        {"0", "-"},
        {"9999500", "-"},
        {"-448000", "-"},
        {"448 kbps", "-"},
        {"", "-"},
        {"99999999999999999999999", "-"},
    };
    for (const auto& [bitRate, audio] : cases) {
        EXPECT_EQ(groupsText(readFfprobeAnswer(answerWithRates({bitRate})).audio), audio)
            << bitRate;
    }
}

TEST(ReadFfprobeAnswer, TakesBpsTagOnlyWhereBitRateIsMissing) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("codec_type": "audio", "tags": {"BPS": "192000"})", "1x192 0x0"},
        {R"("codec_type": "audio", "bit_rate": "N/A", "tags": {"BPS-ger": "192000"})", "1x192 0x0"},
        // The plain tag wins over one with a language.
        {R"("codec_type": "audio", "tags": {"BPS-eng": "448000", "BPS": "192000"})", "1x192 0x0"},
        {R"("codec_type": "audio", "bit_rate": "448000", "tags": {"BPS": "192000"})", "1x448 0x0"},
        {R"("codec_type": "audio", "tags": {"bps": "192000", "BPSX": "192000"})", "-"},
        {R"("codec_type": "audio", "tags": {"BPS": "N/A"})", "-"},
        {R"("codec_type": "audio", "tags": "BPS")", "-"},
        // Other kinds of stream, if the answer holds any, do not count.
        {R"("codec_type": "video", "bit_rate": "6000000")", "0x0 0x0"},
    };
    for (const auto& [stream, audio] : cases) {
        EXPECT_EQ(groupsText(readFfprobeAnswer(answerWith("140.0", {stream})).audio), audio)
            << stream;
    }
}

TEST(ReadFfprobeAnswer, GroupsTracksByRate) {
    const std::string k448 = "448000", k384 = "384000", k192 = "192000", k128 = "128000";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{k448}, "1x448 0x0"},
        {{k192, k448, k192}, "2x192 1x448"},
        {{k192, k448}, "1x448 1x192"},
        {{k192, k384, k448}, "1x448 2x288(384+192)"},
        {{k448, k448, k192, k128}, "2x448 2x160(192+128)"},
        {{k448, "72000", "48000"}, "1x448 2x60(72+48)"},
        {{k448, k448, k192, k128, k128}, "2x448 3x150(192+128+128)"},
        {std::vector(9, k448), "9x448 0x0"},
        {std::vector(10, k448), "-"},
    };
    for (const auto& [rates, audio] : cases) {
        EXPECT_EQ(groupsText(readFfprobeAnswer(answerWithRates(rates)).audio), audio) << audio;
    }
    std::vector<std::string> full(9, k448);
    full.insert(full.end(), 9, k192);
    EXPECT_EQ(groupsText(readFfprobeAnswer(answerWithRates(full)).audio), "9x448 9x192");
    // Nine at 448, and ten at two other rates for the second group.
    std::vector<std::string> over(9, k448);
    over.insert(over.end(), 5, k192);
    over.insert(over.end(), 5, k128);
    EXPECT_EQ(groupsText(readFfprobeAnswer(answerWithRates(over)).audio), "-");
}

TEST(ReadFfprobeAnswer, LeavesBothWhenAnswerIsNotOneJsonValue) {
    const std::string good = answerWithRates({"448000"});
    ASSERT_EQ(groupsText(readFfprobeAnswer(good).audio), "1x448 0x0");
    const std::vector<std::string> broken = {
        "",
        good + "x",
        good + good,
        good.substr(0, good.size() - 3),
        std::string(40, '[') + good + std::string(40, ']'),
        R"({"format": {"duration": "140.0"},})",
        R"({'format': {'duration': '140.0'}})",
        "{\"format\": {\"duration\": \"140.0\n\"}}",
        R"({"format": {"duration": "140.0\x"}})",
        R"({"format": {"duration": 0140.0}})",
    };
    for (const std::string& answer : broken) {
        const FilmFacts facts = readFfprobeAnswer(answer);
        EXPECT_FALSE(facts.minutes.has_value()) << answer;
        EXPECT_FALSE(facts.audio.has_value()) << answer;
    }
}

// A JSON number counts by its value, however it is written.
TEST(ReadFfprobeAnswer, ReadsEscapesAndNumbersAsJson) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("\u0031\u0032\u0030")", "2"},
        {"150", "3"},
        {"1.5e2", "3"},
        {"120.5", "3"},
        {"120", "2"},
        {"-60", "-"},
        {"1e300", "-"},
    };
    for (const auto& [duration, minutes] : cases) {
        const std::string answer = R"({"format": {"duration": )" + duration + "}}";
        EXPECT_EQ(minutesText(readFfprobeAnswer(answer).minutes), minutes) << duration;
    }
    EXPECT_EQ(groupsText(
                  readFfprobeAnswer(R"({"streams": [{"codec_type": "audio", "bit_rate": 4.48e5}]})")
                      .audio),
              "1x448 0x0");
}

}  // namespace

namespace {

// The windows' starts in milliseconds, each one second long; nothing for the whole film.
std::vector<std::int64_t> windowStarts(const std::string& intervals) {
    std::vector<std::int64_t> starts;
    std::size_t at = 0;
    while (at < intervals.size()) {
        const std::size_t end = std::min(intervals.find(',', at), intervals.size());
        const std::string window = intervals.substr(at, end - at);
        const std::size_t point = window.find('.');
        EXPECT_EQ(window.substr(point + 4), "%+1") << window;
        starts.push_back(std::stoll(window.substr(0, point)) * 1000 +
                         std::stoll(window.substr(point + 1, 3)));
        at = end + 1;
    }
    return starts;
}

TEST(PacketIntervals, OneSecondWindowsEachInItsShareOfTheFilm) {
    // Running times and how many windows; 0: the whole film.
    const std::vector<std::pair<std::optional<double>, int>> cases = {
        {std::nullopt, 0},
        {0.0, 0},
        {100.0, 0},
        {100.5, 33},
        {420.008, 140},
        {600.0, 200},
        {5400.0, 200},
        {599940.0, 200},  // 9999 minutes
        // No film runs this long, or this oddly: not known.
        {599940.5, 0},
        {1e23, 0},
        {-60.0, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [seconds, windows] : cases) {
        const std::vector<std::int64_t> starts = windowStarts(packetIntervals(seconds));
        ASSERT_EQ(starts.size(), std::size_t(windows)) << seconds.value_or(-1);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const double shareMs = *seconds * 1000 / windows;
            EXPECT_GE(starts[i], std::int64_t(i * shareMs)) << *seconds << " window " << i;
            EXPECT_LE(starts[i] + 1000, std::int64_t((i + 1) * shareMs) + 1)
                << *seconds << " window " << i;
        }
    }
}

// A film whose audio costs nothing in its silent stretches: the windows' share
// of sound is the film's, within what a full disc can take (-2 %, +5 %), for
// silence wherever it falls.
TEST(PacketIntervals, SilenceTakesItsShareOfTheWindows) {
    struct Silence {
        const char* what;
        double seconds;
        double first, length, every;  // silent from `first` for `length`, again each `every`
    };
    const Silence cases[] = {
        {"a quiet 20-minute opening of 3 hours", 10800, 0, 1200, 0},
        {"two silent minutes at 5:00 of an hour", 3600, 300, 120, 0},
        {"a silent minute every quarter hour of 3 hours", 10800, 420, 60, 900},
        {"silent for half of every 15 s of 2 hours", 7200, 0, 7.5, 15},
        {"twenty silent seconds of five minutes", 300, 130, 20, 0},
        {"silent 10 s each minute of ten minutes", 600, 55, 10, 60},
        {"half a film silent", 5400, 2700, 2700, 0},
    };
    for (const Silence& c : cases) {
        const auto silent = [&](double at) {
            const double since = at - c.first;
            if (since < 0) return false;
            return (c.every > 0 ? std::fmod(since, c.every) : since) < c.length;
        };
        // Sound in steps of 10 ms, in the film and in the windows.
        double film = 0;
        for (double at = 0.005; at < c.seconds; at += 0.01) film += silent(at) ? 0 : 1;
        double windowed = 0, windowTime = 0;
        for (const std::int64_t start : windowStarts(packetIntervals(c.seconds))) {
            for (double at = start / 1000.0 + 0.005; at < start / 1000.0 + 1; at += 0.01) {
                windowed += silent(at) ? 0 : 1;
                windowTime += 1;
            }
        }
        const double sound = film / (c.seconds * 100);
        const double measured = windowed / windowTime;
        EXPECT_GE(measured, sound * 0.98) << c.what;
        EXPECT_LE(measured, sound * 1.05) << c.what;
    }
}

TEST(FfprobePacketArguments, AskForPacketsOfTheSameOneFile) {
    const std::vector<std::string> streams = ffprobeArguments("/films/a.webm");
    for (const std::string intervals : {"", "32%+20,116%+20"}) {
        const std::vector<std::string> packets = ffprobePacketArguments("/films/a.webm", intervals);
        // The same options before what is asked and after it.
        EXPECT_TRUE(std::equal(streams.begin(), streams.begin() + 9, packets.begin()));
        EXPECT_TRUE(std::equal(streams.end() - 2, streams.end(), packets.end() - 2));
        const bool windows = std::find(packets.begin(), packets.end(), intervals) != packets.end();
        EXPECT_EQ(windows, !intervals.empty());
    }
}

std::string measuredText(const std::map<int, std::int64_t>& kbps) {
    std::string text;
    for (const auto& [index, rate] : kbps) {
        text += (text.empty() ? "" : " ") + std::to_string(index) + ':' + std::to_string(rate);
    }
    return text.empty() ? "-" : text;
}

// Answers as ffprobe writes them: stream index, seconds, bytes, one packet a line.
TEST(ReadPacketAnswer, MeasuresEachStreamFromItsBytesAndSeconds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        // 210 and 403 bytes each 20 ms: 84 and 161.2 kbps, rounded up.
        {"1,0.020000,210\n2,0.020000,403\n1,0.020000,210\n2,0.020000,403\n", "1:84 2:162"},
        {"1,0.017,1\n", "1:1"},
        // A packet with side data ends in an empty field and an empty line.
        {"1,0.020000,210,\n\n1,0.020000,210\n", "1:84"},
        // Packets without a size or a duration, or with one below zero, do not count.
        {"1,0.02,210\n1,0.02,N/A\n1,N/A,999\n1,0.02,-5\n1,-0.02,9\n", "1:84"},
        {"1,0.020000,0\n2,0.000000,210\n", "-"},
        {"", "-"},
        // Anything else is not ffprobe's answer, and measures nothing.
        {"1,0.02,210\n1,0.02,210", "-"},  // cut short
        {"1,0.02,210\nx\n", "-"},
        {"1,0.02\n", "-"},
        {"1,0.02,210,5\n", "-"},
        {"-1,0.02,210\n", "-"},
        {"1,0.02,21a\n", "-"},
        {"1,0.02,-\n", "-"},
        {"1,0x10,210\n", "-"},
        {"3000000000,0.02,210\n", "-"},
        {"1,0.02," + std::string(100, '1') + "\n", "-"},  // longer than any packet's line
    };
    for (const auto& [answer, measured] : cases) {
        EXPECT_EQ(measuredText(readPacketAnswer(answer)), measured) << answer;
    }
}

TEST(ReadPacketAnswer, AsManyStreamsAsTheFieldsHold) {
    std::string answer;
    for (int index = 1; index <= 18; ++index) answer += std::to_string(index) + ",0.02,210\n";
    EXPECT_EQ(readPacketAnswer(answer).size(), 18u);
    EXPECT_EQ(measuredText(readPacketAnswer(answer + "19,0.02,210\n")), "-");
}

// The answer in pieces split anywhere sums as the whole does.
TEST(PacketSums, PiecesSumAsTheWhole) {
    const std::string answer = "1,0.020000,210,\n\n2,0.021333,371\n1,N/A,12\n1,0.020000,190\n";
    const std::string whole = measuredText(readPacketAnswer(answer));
    EXPECT_EQ(whole, "1:80 2:140");
    for (std::size_t first = 0; first <= answer.size(); ++first) {
        for (std::size_t second = first; second <= answer.size(); ++second) {
            PacketSums sums;
            sums.add(std::string_view(answer).substr(0, first));
            sums.add(std::string_view(answer).substr(first, second - first));
            sums.add(std::string_view(answer).substr(second));
            ASSERT_EQ(measuredText(sums.kbps()), whole) << first << ' ' << second;
        }
    }
    // A line broken over pieces is as long as it is whole.
    PacketSums sums;
    sums.add("1,0.02,");
    sums.add(std::string(100, '1'));
    sums.add("\n");
    EXPECT_EQ(measuredText(sums.kbps()), "-");
}

TEST(FactsFrom, MeasuredRatesGroupWithStatedOnes) {
    const std::string answer =
        answerWith("420.0", {R"("index": 1, "codec_type": "audio", "bit_rate": "448000")",
                             R"("index": 2, "codec_type": "audio")",
                             R"("index": 3, "codec_type": "audio", "tags": {"BPS": "0"})"});
    const StreamFacts stream = readStreamAnswer(answer);
    EXPECT_TRUE(needsMeasuring(stream));
    ASSERT_TRUE(stream.seconds.has_value());
    EXPECT_EQ(*stream.seconds, 420.0);
    const std::vector<std::pair<std::map<int, std::int64_t>, std::string>> cases = {
        {{{2, 96}, {3, 96}}, "2x96 1x448"},
        {{{1, 192}, {2, 448}, {3, 448}}, "3x448 0x0"},  // a stated rate stands
        {{{2, 96}}, "-"},
        {{{2, 96}, {3, 0}}, "-"},
        {{{2, 96}, {3, 10000}}, "-"},
        {{}, "-"},
    };
    for (const auto& [measured, audio] : cases) {
        const FilmFacts facts = factsFrom(stream, measured);
        EXPECT_EQ(minutesText(facts.minutes), "7");
        EXPECT_EQ(groupsText(facts.audio), audio) << audio;
    }
    EXPECT_FALSE(needsMeasuring(readStreamAnswer(answerWithRates({"448000", "192000"}))));
}

}  // namespace
