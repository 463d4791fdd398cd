// The reader's answer: what it writes is read back whole, and anything else
// (cut short, changed, lengthened) is no answer at all.
#include "dvd_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kWhole =
    "mirandel-dvd 1\ntitles 2\ntitle 2\nseconds 75.000\nfiles 8 23969792\naudio ac3 448\n"
    "audio mpeg 192\naudio lpcm 1536\naudio dts unread\nend\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

}  // namespace

TEST(DvdAnswer, WrittenIsReadBack) {
    DvdTitle title{2,
                   2,
                   "75.000",
                   DvdSize{8, 23969792},
                   {{"ac3", 448}, {"mpeg", 192}, {"lpcm", 1536}, {"dts", {}}}};
    EXPECT_EQ(dvdAnswer(title), kWhole);
    const std::optional<DvdTitle> read = readDvdAnswer(kWhole);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->titles, 2);
    EXPECT_EQ(read->title, 2);
    EXPECT_EQ(read->seconds, "75.000");
    ASSERT_TRUE(read->size);
    EXPECT_EQ(read->size->files, 8);
    EXPECT_EQ(read->size->bytes, 23969792);
    ASSERT_EQ(read->audio.size(), 4u);
    EXPECT_EQ(read->audio[0].coding, "ac3");
    EXPECT_EQ(read->audio[0].kbps, 448);
    EXPECT_EQ(read->audio[3].coding, "dts");
    EXPECT_FALSE(read->audio[3].kbps);
    // A title without audio.
    EXPECT_TRUE(readDvdAnswer("mirandel-dvd 1\ntitles 1\ntitle 1\nseconds 0.000\nend\n"));
    // An image, and a DVD whose size could not be told.
    title.size = DvdSize{0, 4700372992};
    const std::string image = replaced(kWhole, "files 8 23969792", "image 4700372992");
    EXPECT_EQ(dvdAnswer(title), image);
    ASSERT_TRUE(readDvdAnswer(image));
    EXPECT_EQ(readDvdAnswer(image)->size->files, 0);
    EXPECT_EQ(readDvdAnswer(image)->size->bytes, 4700372992);
    title.size.reset();
    const std::string unsized = replaced(kWhole, "files 8 23969792\n", "");
    EXPECT_EQ(dvdAnswer(title), unsized);
    ASSERT_TRUE(readDvdAnswer(unsized));
    EXPECT_FALSE(readDvdAnswer(unsized)->size);
}

TEST(DvdAnswer, AnythingElseIsNoAnswer) {
    const std::string nine = replaced(kWhole, "end\n",
                                      "audio ac3 1\naudio ac3 2\naudio ac3 3\n"
                                      "audio ac3 4\naudio ac3 5\nend\n");
    const std::string broken[] = {
        "",
        kWhole.substr(0, kWhole.size() - 1),
        kWhole.substr(0, kWhole.size() - 4),
        kWhole + "\n",
        kWhole + "end\n",
        "\n" + kWhole,
        replaced(kWhole, "mirandel-dvd 1", "mirandel-dvd 2"),
        replaced(kWhole, "titles 2\ntitle 2", "title 2\ntitles 2"),
        replaced(kWhole, "title 2\n", "title 3\n"),
        replaced(kWhole, "title 2\n", "title 0\n"),
        replaced(kWhole, "titles 2", "titles 100"),
        replaced(kWhole, "titles 2", "titles 02"),
        replaced(kWhole, "seconds 75.000", "seconds 75"),
        replaced(kWhole, "seconds 75.000", "seconds -75.000"),
        replaced(kWhole, "seconds 75.000", "seconds 75.0001"),
        replaced(kWhole, "seconds 75.000", "seconds 99999999.000"),
        replaced(kWhole, "seconds 75.000", "seconds  75.000"),
        replaced(kWhole, "ac3 448", "ac3 0"),
        replaced(kWhole, "ac3 448", "ac3 10000"),
        replaced(kWhole, "ac3 448", "ac3 +448"),
        replaced(kWhole, "ac3 448", "opus 448"),
        replaced(kWhole, "ac3 448", "ac3 448 "),
        replaced(kWhole, "ac3 448", "ac3\t448"),
        replaced(kWhole, "audio ac3 448", "seconds 1.000"),
        replaced(kWhole, "files 8 23969792", "files 0 23969792"),
        replaced(kWhole, "files 8 23969792", "files 8 0"),
        replaced(kWhole, "files 8 23969792", "files 8 023969792"),
        replaced(kWhole, "files 8 23969792", "files 8 1234567890123456"),
        replaced(kWhole, "files 8 23969792", "files 8"),
        replaced(kWhole, "files 8 23969792", "files 8 23969792 1"),
        replaced(kWhole, "files 8 23969792", "image 8 23969792"),
        replaced(kWhole, "files 8 23969792", "size 23969792"),
        replaced(kWhole, "files 8 23969792\n", "files 8 23969792\nimage 23969792\n"),
        replaced(kWhole, "files 8 23969792\naudio ac3 448\n", "audio ac3 448\nfiles 8 23969792\n"),
        replaced(kWhole, "\n", "\r\n"),
        replaced(kWhole, "448",
                 std::string("44\0"
                             "8",
                             4)),
        nine,
        kWhole + std::string(2000, ' '),
    };
    for (const std::string& answer : broken) EXPECT_FALSE(readDvdAnswer(answer)) << answer;
}
