// mirandel-dvd-reader PATH: reads a DVD (a VIDEO_TS folder, the folder holding
// one, an image or a disc's device) with libdvdread and writes what the window
// needs of its longest title to standard output (dvd_answer.h). The window runs
// it confined, since a crafted disc could take it over.
#include <dlfcn.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dvd_answer.h"
#include "dvd_audio.h"

// libdvdread loads libdvdcss by name, where it is installed, to decrypt an
// encrypted disc. This reader decrypts nothing: that load finds nothing, and every
// other goes to the C library's dlopen.
extern "C" void* dlopen(const char* file, int mode) noexcept {
    if (file && std::strstr(file, "libdvdcss")) return nullptr;
    using Dlopen = void* (*)(const char*, int);
    static const auto next = reinterpret_cast<Dlopen>(dlsym(RTLD_NEXT, "dlopen"));
    return next ? next(file, mode) : nullptr;
}

namespace {

// A title's first cells are read until every stream has shown a frame header,
// at most this many sectors (4 MiB); the streams start within the first second.
constexpr int kMostSectors = 2048;
constexpr int kSectorsAtOnce = 32;

struct IfoClose {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using Ifo = std::unique_ptr<ifo_handle_t, IfoClose>;

struct FileClose {
    void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
};

// libdvdread's messages (such as that it cannot decrypt) are nobody's business here.
void quiet(void*, dvd_logger_level_t, const char*, va_list) {}

int bcd(std::uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

// A playback time in milliseconds; its frames count at 25 or 29.97 a second.
std::int64_t milliseconds(const dvd_time_t& time) {
    const int fps = (time.frame_u >> 6) == 1 ? 25 : 30;
    const std::int64_t seconds = bcd(time.hour) * 3600 + bcd(time.minute) * 60 + bcd(time.second);
    return seconds * 1000 + bcd(time.frame_u & 0x3F) * 1000 / fps;
}

// The programme chain of a title's first part, or null.
pgc_t* firstPgc(const ifo_handle_t& vts, int vtsTitle) {
    if (!vts.vts_ptt_srpt || !vts.vts_pgcit || vtsTitle < 1 ||
        vtsTitle > vts.vts_ptt_srpt->nr_of_srpts) {
        return nullptr;
    }
    const ttu_t& title = vts.vts_ptt_srpt->title[vtsTitle - 1];
    if (title.nr_of_ptts < 1 || !title.ptt) return nullptr;
    const int pgcn = title.ptt[0].pgcn;
    if (pgcn < 1 || pgcn > vts.vts_pgcit->nr_of_pgci_srp) return nullptr;
    return vts.vts_pgcit->pgci_srp[pgcn - 1].pgc;
}

// The running time of all the programme chains a title's parts play.
std::int64_t titleMilliseconds(const ifo_handle_t& vts, int vtsTitle) {
    if (!vts.vts_ptt_srpt || !vts.vts_pgcit || vtsTitle < 1 ||
        vtsTitle > vts.vts_ptt_srpt->nr_of_srpts) {
        return 0;
    }
    const ttu_t& title = vts.vts_ptt_srpt->title[vtsTitle - 1];
    std::set<int> chains;
    for (int i = 0; title.ptt && i < title.nr_of_ptts; ++i) chains.insert(title.ptt[i].pgcn);
    std::int64_t total = 0;
    for (const int pgcn : chains) {
        if (pgcn < 1 || pgcn > vts.vts_pgcit->nr_of_pgci_srp) continue;
        if (const pgc_t* pgc = vts.vts_pgcit->pgci_srp[pgcn - 1].pgc)
            total += milliseconds(pgc->playback_time);
    }
    return total;
}

// Every audio stream the title's chain declares, each with its rate where it could be read.
std::vector<DvdAudioTrack> audioTracks(dvd_reader_t* dvd, int titleSet, const ifo_handle_t& vts,
                                       const pgc_t& pgc) {
    struct Wanted {
        std::string_view coding;
        int key;                      // in the scan; -1: not looked for
        std::optional<int> declared;  // LPCM's rate
    };
    std::vector<Wanted> wanted;
    DvdAudioScan scan;
    const int streams = std::min<int>(vts.vtsi_mat->nr_of_vts_audio_streams, 8);
    for (int i = 0; i < streams; ++i) {
        // Bit 15: the stream is in the title; bits 8..10 its number in the VOBs.
        if (!(pgc.audio_control[i] & 0x8000)) continue;
        const audio_attr_t& attributes = vts.vtsi_mat->vts_audio_attr[i];
        const DvdAudioCoding* coding = dvdAudioCodingDeclaredBy(attributes.audio_format);
        const int number = (pgc.audio_control[i] >> 8) & 7;
        if (!coding) {
            wanted.push_back({kOtherDvdAudio, -1, std::nullopt});
        } else if (coding->declaredKbps) {
            wanted.push_back(
                {coding->name, -1,
                 coding->declaredKbps(attributes.sample_frequency, attributes.quantization,
                                      attributes.channels + 1)});
        } else {
            wanted.push_back({coding->name, scan.want(*coding, number), std::nullopt});
        }
    }

    std::unique_ptr<dvd_file_t, FileClose> vobs(DVDOpenFile(dvd, titleSet, DVD_READ_TITLE_VOBS));
    std::vector<unsigned char> sectors(std::size_t(kSectorsAtOnce) * DVD_VIDEO_LB_LEN);
    int read = 0;
    for (int cell = 0;
         vobs && pgc.cell_playback && cell < pgc.nr_of_cells && !scan.done() && read < kMostSectors;
         ++cell) {
        const cell_playback_t& playback = pgc.cell_playback[cell];
        std::uint32_t sector = playback.first_sector;
        while (sector <= playback.last_sector && !scan.done() && read < kMostSectors) {
            const int count = int(std::min<std::uint32_t>(playback.last_sector - sector + 1,
                                                          std::uint32_t(kSectorsAtOnce)));
            const ssize_t got =
                DVDReadBlocks(vobs.get(), int(sector), std::size_t(count), sectors.data());
            if (got <= 0) break;
            for (ssize_t i = 0; i < got; ++i) {
                scan.feed(std::span(sectors).subspan(std::size_t(i) * DVD_VIDEO_LB_LEN,
                                                     DVD_VIDEO_LB_LEN));
            }
            read += int(got);
            sector += std::uint32_t(got);
        }
    }

    std::vector<DvdAudioTrack> tracks;
    for (const Wanted& stream : wanted) {
        tracks.push_back({std::string(stream.coding),
                          stream.key >= 0 ? scan.rate(stream.key) : stream.declared});
    }
    return tracks;
}

// What the DVD takes up: an image's bytes, or else its title sets' files, the
// VIDEO_TS folder's whether on a disc or in a folder (AUDIO_TS, empty on a
// DVD-Video, is not looked at). Nothing where that cannot be told.
std::optional<DvdSize> dvdSize(dvd_reader_t* dvd, const char* path, int titleSets) {
    struct stat status;
    if (::stat(path, &status) == 0 && S_ISREG(status.st_mode))
        return status.st_size > 0 ? std::optional(DvdSize{0, status.st_size}) : std::nullopt;
    DvdSize size;
    for (int set = 0; set <= titleSets; ++set) {
        for (const dvd_read_domain_t domain : {DVD_READ_INFO_FILE, DVD_READ_INFO_BACKUP_FILE,
                                               DVD_READ_MENU_VOBS, DVD_READ_TITLE_VOBS}) {
            dvd_stat_t file;
            if (set == 0 && domain == DVD_READ_TITLE_VOBS) continue;
            if (DVDFileStat(dvd, set, domain, &file) != 0) continue;
            size.files += file.nr_parts;
            size.bytes += file.size;
        }
    }
    // Within what the answer can tell.
    if (size.files < 1 || size.files > 9999 || size.bytes < 1) return std::nullopt;
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mirandel-dvd-reader DVD\n", stderr);
        return 2;
    }
    const dvd_logger_cb logger{quiet};
    std::unique_ptr<dvd_reader_t, void (*)(dvd_reader_t*)> dvd(DVDOpen2(nullptr, &logger, argv[1]),
                                                               DVDClose);
    if (!dvd) return 1;
    const Ifo vmg(ifoOpen(dvd.get(), 0));
    if (!vmg || !vmg->tt_srpt) return 1;

    // The longest title; the first of equal ones.
    DvdTitle answer;
    answer.titles = vmg->tt_srpt->nr_of_srpts;
    std::int64_t longest = -1;
    int titleSet = 0;
    int vtsTitle = 0;
    for (int i = 0; i < vmg->tt_srpt->nr_of_srpts; ++i) {
        const title_info_t& info = vmg->tt_srpt->title[i];
        const Ifo vts(ifoOpen(dvd.get(), info.title_set_nr));
        if (!vts) continue;
        const std::int64_t length = titleMilliseconds(*vts, info.vts_ttn);
        if (length > longest) {
            longest = length;
            answer.title = i + 1;
            titleSet = info.title_set_nr;
            vtsTitle = info.vts_ttn;
        }
    }
    if (longest < 0) return 1;
    const Ifo vts(ifoOpen(dvd.get(), titleSet));
    const pgc_t* pgc = vts ? firstPgc(*vts, vtsTitle) : nullptr;
    if (!pgc || !vts->vtsi_mat) return 1;

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%lld.%03lld", static_cast<long long>(longest / 1000),
                  static_cast<long long>(longest % 1000));
    answer.seconds = seconds;
    answer.audio = audioTracks(dvd.get(), titleSet, *vts, *pgc);
    if (vmg->vmgi_mat)
        answer.size =
            dvdSize(dvd.get(), argv[1], std::min<int>(vmg->vmgi_mat->vmg_nr_of_title_sets, 99));
    const std::string text = dvdAnswer(answer);
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}
