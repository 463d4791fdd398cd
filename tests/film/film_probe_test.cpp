#include "film_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// "2x448 1x192" for the two groups, "-" for no audio facts.
std::string groupsText(const std::optional<std::vector<AudioGroup>>& audio) {
    if (!audio) return "-";
    std::string text;
    for (const AudioGroup& group : *audio) {
        if (!text.empty()) text += ' ';
        text += std::to_string(group.count) + 'x' + std::to_string(group.kbps);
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
        StoredCase{"mp4-ac3-four-rates.json", "3", "2x448 3x139"},
        StoredCase{"mp4-ten-ac3-192.json", "3", "-"},
        // The tracks listed again under the program are not counted twice.
        StoredCase{"ts-programs-11-seconds.json", "1", "1x448 1x224"},
        // Tag texts with quotes, newlines and '=' that read like bit_rate, BPS and duration.
        StoredCase{"mkv-tags-faking-entries.json", "3", "-"},
        // ffprobe's answer when it cannot read the file, and one cut short.
        StoredCase{"not-a-film.json", "-", "-"}, StoredCase{"cut-short.json", "-", "-"}));

TEST(ReadFfprobeAnswer, RoundsDurationUpToWholeMinutes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"120.000000", "2"},
        {"120.000001", "3"},
        {"0.000001", "1"},
        {"599940.000000", "9999"},
        {"599940.000001", "-"},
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
        {{k192, k384, k448}, "1x448 2x288"},
        {{k448, k448, k192, k128}, "2x448 2x160"},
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

TEST(PacketIntervals, FiveWindowsSpreadOverTheFilm) {
    const std::vector<std::pair<std::optional<double>, std::string>> cases = {
        {std::nullopt, "%+100"},
        {0.0, ""},
        {100.0, ""},
        {100.5, "0%+20,20%+20,40%+20,60%+20,80%+20"},
        {420.008, "32%+20,116%+20,200%+20,284%+20,368%+20"},
        {5400.0, "530%+20,1610%+20,2690%+20,3770%+20,4850%+20"},
    };
    for (const auto& [seconds, intervals] : cases) {
        EXPECT_EQ(packetIntervals(seconds), intervals) << seconds.value_or(-1);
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

std::string packet(const std::string& index, const std::string& size, const std::string& duration) {
    return R"({ "stream_index": )" + index + R"(, "size": ")" + size + R"(", "duration_time": ")" +
           duration + R"(" })";
}

std::string packetAnswer(const std::vector<std::string>& packets) {
    std::string answer = "{\n    \"packets\": [";
    for (std::size_t i = 0; i < packets.size(); ++i) answer += (i ? ",\n" : "\n") + packets[i];
    return answer + "\n    ]\n}\n";
}

std::string measuredText(const std::map<int, std::int64_t>& kbps) {
    std::string text;
    for (const auto& [index, rate] : kbps) {
        text += (text.empty() ? "" : " ") + std::to_string(index) + ':' + std::to_string(rate);
    }
    return text.empty() ? "-" : text;
}

TEST(ReadPacketAnswer, MeasuresEachStreamFromItsBytesAndSeconds) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        // 210 and 403 bytes each 20 ms: 84 and 161.2 kbps.
        {{packet("1", "210", "0.020000"), packet("2", "403", "0.020000"),
          packet("1", "210", "0.020000"), packet("2", "403", "0.020000")},
         "1:84 2:161"},
        // 0.5 kbps rounds up, under it down to nothing known.
        {{packet("1", "1", "0.016")}, "1:1"},
        {{packet("1", "1", "0.017")}, "1:0"},
        // Packets without a size or a duration do not count.
        {{packet("1", "210", "0.020000"), packet("1", "N/A", "0.020000"), packet("1", "999", "N/A"),
          packet("1", "-5", "0.02"), packet("1", "9", "-0.02")},
         "1:84"},
        {{packet("1", "0", "0.020000"), packet("2", "210", "0.000000")}, "-"},
        {{R"({"stream_index": "1", "size": "210", "duration_time": "0.02"})"}, "-"},
        {{}, "-"},
    };
    for (const auto& [packets, measured] : cases) {
        EXPECT_EQ(measuredText(readPacketAnswer(packetAnswer(packets))), measured) << measured;
    }
    EXPECT_EQ(measuredText(readPacketAnswer(packetAnswer({packet("1", "210", "0.02")}) + "x")),
              "-");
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
