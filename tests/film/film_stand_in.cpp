// Stands in for ffprobe in the reader's tests: one way of answering per build
// (STAND_IN_MODE), compiled, since a confined reader may run no shell.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// 90 minutes with one 448 kbps track.
constexpr const char* kAnswer =
    R"({"streams": [{"codec_type": "audio", "bit_rate": "448000"}], "format": {"duration": "5400.0"}})";

void answer() {
    std::fputs(kAnswer, stdout);
    std::fflush(stdout);
}

enum Mode {
    answers,
    answers_then_crashes,
    answers_then_fails,
    sleeps,
    answers_without_end,
    answers_slowly,
    states_no_rate,
    answers_when_confined,
    answers_at_length,
    fails_as_refused,
};

bool askedForPackets(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strstr(argv[i], "packet=") != nullptr) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    switch (STAND_IN_MODE) {
        case answers:
            answer();
            return 0;
        case answers_then_crashes:
            answer();
            __builtin_trap();
        case answers_then_fails:
            answer();
            return 1;
        case sleeps:
            ::sleep(30);
            return 0;
        case answers_without_end: {
            char block[4096];
            std::memset(block, ' ', sizeof block);
            for (;;) {
                if (std::fwrite(block, 1, sizeof block, stdout) != sizeof block) return 1;
            }
        }
        case states_no_rate:
            // A track of no stated rate, and packets that tell neither size nor duration.
            std::fputs(
                askedForPackets(argc, argv)
                    ? "1,N/A,N/A\n"
                    : R"({"streams": [{"index": 1, "codec_type": "audio"}], "format": {"duration": "5400.0"}})",
                stdout);
            return 0;
        case answers_when_confined:
            // Under the reader's filter, which refuses even this question; unfiltered, 0.
            if (::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) == 0) return 1;
            answer();
            return 0;
        case answers_at_length: {
            // Answers of tiny items as long as the reader takes: 256 KiB on the
            // streams, 32 MiB of packets of 100 bytes in 20 ms (40 kbps).
            if (!askedForPackets(argc, argv)) {
                std::fputs(R"({"streams": [{"index": 1, "codec_type": "audio"}], )"
                           R"("format": {"duration": "5400.0"}, "padding": [0)",
                           stdout);
                for (int i = 0; i < (256 << 10) / 2 - 100; ++i) std::fputs(",0", stdout);
                std::fputs("]}", stdout);
                return 0;
            }
            constexpr const char* kPacket = "1,0.020000,100\n";
            for (std::size_t written = 0; written < (std::size_t{32} << 20);
                 written += std::strlen(kPacket)) {
                std::fputs(kPacket, stdout);
            }
            return 0;
        }
        case fails_as_refused:
            // The status a child that could not confine itself ends with, but the
            // program's own.
            return 125;
        case answers_slowly:
            // Longer than a step of the soak, well within the reader's time limit.
            ::sleep(3);
            answer();
            return 0;
    }
    return 2;
}
