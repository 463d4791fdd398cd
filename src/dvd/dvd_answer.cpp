#include "dvd_answer.h"

#include "dvd_codings.h"

namespace {

constexpr std::string_view kFirstLine = "mirandel-dvd 1";
constexpr std::string_view kUnread = "unread";
// Far more than any whole answer.
constexpr std::size_t kMostAnswerBytes = 1024;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 1 to 4 digits without a leading zero; larger numbers mean nothing here.
std::optional<int> smallNumber(std::string_view text) {
    if (text.empty() || text.size() > 4 || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A size in bytes: 1 to 15 digits without a leading zero, far more than any DVD.
std::optional<std::int64_t> byteCount(std::string_view text) {
    if (text.empty() || text.size() > 15 || text[0] == '0') return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Whole seconds (up to 7 digits) and exactly three decimals.
bool isSeconds(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || point == 0 || point > 7 || text.size() != point + 4)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != point && !isDigit(text[i])) return false;
    }
    return true;
}

// The rest of the line after "key ", or nothing when the line is not one of its kind.
std::optional<std::string_view> after(std::string_view line, std::string_view key) {
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != ' ')
        return std::nullopt;
    return line.substr(key.size() + 1);
}

// "files 8 23969792" or "image 24000000".
std::optional<DvdSize> dvdSize(std::string_view line) {
    if (const auto image = after(line, "image")) {
        const std::optional<std::int64_t> bytes = byteCount(*image);
        if (!bytes) return std::nullopt;
        return DvdSize{0, *bytes};
    }
    const auto files = after(line, "files");
    if (!files) return std::nullopt;
    const std::size_t blank = files->find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::optional<int> count = smallNumber(files->substr(0, blank));
    const std::optional<std::int64_t> bytes = byteCount(files->substr(blank + 1));
    if (!count || *count == 0 || !bytes) return std::nullopt;
    return DvdSize{*count, *bytes};
}

std::optional<DvdAudioTrack> audioTrack(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view coding = text.substr(0, blank);
    const std::string_view rate = text.substr(blank + 1);
    if (coding != kOtherDvdAudio && !dvdAudioCodingNamed(coding)) return std::nullopt;
    if (rate == kUnread) return DvdAudioTrack{std::string(coding), std::nullopt};
    const std::optional<int> kbps = smallNumber(rate);
    if (!kbps || *kbps == 0) return std::nullopt;
    return DvdAudioTrack{std::string(coding), kbps};
}

}  // namespace

std::string dvdAnswer(const DvdTitle& title) {
    std::string answer(kFirstLine);
    answer += "\ntitles " + std::to_string(title.titles);
    answer += "\ntitle " + std::to_string(title.title);
    answer += "\nseconds " + title.seconds;
    if (title.size && title.size->files == 0) {
        answer += "\nimage " + std::to_string(title.size->bytes);
    } else if (title.size) {
        answer += "\nfiles " + std::to_string(title.size->files) + ' ' +
                  std::to_string(title.size->bytes);
    }
    for (const DvdAudioTrack& track : title.audio) {
        answer += "\naudio " + track.coding + ' ';
        answer += track.kbps ? std::to_string(*track.kbps) : std::string(kUnread);
    }
    answer += "\nend\n";
    return answer;
}

std::optional<DvdTitle> readDvdAnswer(std::string_view answer) {
    if (answer.size() > kMostAnswerBytes || !answer.ends_with("\nend\n")) return std::nullopt;
    answer.remove_suffix(std::string_view("end\n").size());
    std::vector<std::string_view> lines;
    while (!answer.empty()) {
        const std::size_t end = answer.find('\n');
        lines.push_back(answer.substr(0, end));
        answer.remove_prefix(end + 1);
    }
    // The first line, then the titles, the title and its seconds in this order.
    if (lines.size() < 4 || lines[0] != kFirstLine) return std::nullopt;
    DvdTitle title;
    const auto titles = after(lines[1], "titles");
    const auto chosen = after(lines[2], "title");
    const auto seconds = after(lines[3], "seconds");
    if (!titles || !chosen || !seconds) return std::nullopt;
    const std::optional<int> titleCount = smallNumber(*titles);
    const std::optional<int> titleNumber = smallNumber(*chosen);
    // A disc has at most 99 titles.
    if (!titleCount || !titleNumber || *titleCount > 99 || *titleNumber < 1 ||
        *titleNumber > *titleCount || !isSeconds(*seconds)) {
        return std::nullopt;
    }
    title.titles = *titleCount;
    title.title = *titleNumber;
    title.seconds = std::string(*seconds);
    // The size, where the reader told it.
    std::size_t audio = 4;
    if (lines.size() > audio && !lines[audio].starts_with("audio ")) {
        title.size = dvdSize(lines[audio]);
        if (!title.size) return std::nullopt;
        ++audio;
    }
    if (lines.size() - audio > kMostDvdAudioTracks) return std::nullopt;
    for (std::size_t i = audio; i < lines.size(); ++i) {
        const auto track = after(lines[i], "audio");
        if (!track) return std::nullopt;
        std::optional<DvdAudioTrack> read = audioTrack(*track);
        if (!read) return std::nullopt;
        title.audio.push_back(std::move(*read));
    }
    return title;
}
