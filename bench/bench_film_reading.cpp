// What the confinement adds to reading a film: ffprobe on a small film made
// with ffmpeg, confined as the reader runs it and, for the yardstick only,
// unconfined; the same for `true`, which isolates the start from ffprobe's own
// work; and the two parts the program pays, the filter's compilation (once per
// run) and preparing the confinement (once per reading).
// The runs come in pairs, confined and not in turn, so that the load of a busy
// machine moves both alike; the added cost is the median of the pairs' differences.
//
//   bench_film_reading [pairs]   (41 unless given)
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "call_table.h"
#include "ffprobe_call.h"
#include "ffprobe_confinement.h"
#include "process_confinement.h"

namespace {

struct Program {
    QString path;
    QStringList arguments;
};

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;  // the program's own, user and system
};

double childCpuMs() {
    rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One whole run, waited for as the reader waits; false when it failed.
bool run(const Program& program, const QString& film, bool confined, Cost& cost) {
    const double cpuBefore = childCpuMs();
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (confined && !confineReader(process, program.path, film, ffprobePolicy())) return false;
    process.start(program.path, program.arguments, QIODevice::ReadOnly);
    const bool ran = process.waitForFinished(10000) &&
                     process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    cost.wallMs = double(timer.nsecsElapsed()) / 1e6;
    cost.cpuMs = childCpuMs() - cpuBefore;
    return ran;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double fastest(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

bool comparePairs(const char* title, const Program& program, const QString& film, int pairs) {
    std::vector<double> wall[2], cpu[2], addedWall, addedCpu;
    Cost warm;
    if (!run(program, film, false, warm) || !run(program, film, true, warm)) {
        std::fprintf(stderr, "bench_film_reading: %s failed\n", title);
        return false;
    }
    for (int pair = 0; pair < pairs; ++pair) {
        Cost cost[2];
        for (int turn = 0; turn < 2; ++turn) {
            const int confined = pair % 2 ? 1 - turn : turn;
            if (!run(program, film, confined == 1, cost[confined])) {
                std::fprintf(stderr, "bench_film_reading: %s failed\n", title);
                return false;
            }
        }
        for (int confined = 0; confined < 2; ++confined) {
            wall[confined].push_back(cost[confined].wallMs);
            cpu[confined].push_back(cost[confined].cpuMs);
        }
        addedWall.push_back(cost[1].wallMs - cost[0].wallMs);
        addedCpu.push_back(cost[1].cpuMs - cost[0].cpuMs);
    }
    std::printf("%s, %d pairs:\n", title, pairs);
    std::printf("  %-12s %9s %9s %9s\n", "", "median", "fastest", "CPU");
    const char* names[2] = {"unconfined", "confined"};
    for (int confined = 0; confined < 2; ++confined) {
        std::printf("  %-12s %6.1f ms %6.1f ms %6.1f ms\n", names[confined], median(wall[confined]),
                    fastest(wall[confined]), median(cpu[confined]));
    }
    std::printf("  added: %+.2f ms of wall time, %+.2f ms of CPU time (medians of the pairs)\n",
                median(addedWall), median(addedCpu));
    return true;
}

// The median of many calls, in microseconds.
template <typename Call>
double microseconds(int times, Call call) {
    std::vector<double> each;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer timer;
        timer.start();
        call();
        each.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    return median(each);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 41;
    const Program truth{QStandardPaths::findExecutable(QStringLiteral("true")), {}};
    Program ffprobe{QStandardPaths::findExecutable(QStringLiteral("ffprobe")), {}};
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QTemporaryDir folder;
    if (ffprobe.path.isEmpty() || truth.path.isEmpty() || ffmpeg.isEmpty() || !folder.isValid()) {
        std::fprintf(stderr, "bench_film_reading needs ffprobe, ffmpeg and true\n");
        return 1;
    }
    // Twenty seconds of a tiny picture and a tone, as the tests make their films.
    const QString film = folder.filePath(QStringLiteral("film.mkv"));
    QProcess make;
    make.setStandardInputFile(QProcess::nullDevice());
    make.start(
        ffmpeg,
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=size=64x48:rate=25"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine"), QStringLiteral("-t"), QStringLiteral("20"), QStringLiteral("-c:v"),
         QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("ac3"), film});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        std::fprintf(stderr, "bench_film_reading: ffmpeg could not make the film\n");
        return 1;
    }
    for (const std::string& argument : ffprobeArguments(QFile::encodeName(film).toStdString())) {
        ffprobe.arguments << QFile::decodeName(QByteArray::fromStdString(argument));
    }

    if (!comparePairs("ffprobe reading a 20-second Matroska film", ffprobe, film, pairs) ||
        !comparePairs("true, the start alone", truth, film, pairs)) {
        return 1;
    }
    const double compile =
        microseconds(200, [] { return confinement::compileFilter(ffprobeCalls()).size(); });
    const double prepare = microseconds(200, [&] {
        QProcess process;
        return confineReader(process, ffprobe.path, film, ffprobePolicy());
    });
    std::printf(
        "In the program: the filter compiled once per run %.3f ms, each reading's "
        "confinement prepared %.3f ms (medians of 200).\n",
        compile / 1e3, prepare / 1e3);
    return 0;
}
