// Reads a film's running time and audio tracks with FFmpeg's ffprobe, or a DVD's
// with our own DVD reader, in a process of its own: the window never waits for
// it, and what it learnt comes as a signal.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "confinement.h"
#include "film_probe.h"

class QProcess;

class FilmReader : public QObject {
    Q_OBJECT

public:
    // `ffprobe` is the program's path; `limitMs` how long a reading may take.
    explicit FilmReader(QString ffprobe, int limitMs = 10000, QObject* parent = nullptr);
    ~FilmReader() override;

    // Where ffprobe is installed, empty when it is not.
    static QString findFfprobe();

    // The DVD reader installed with this program, or built beside it; empty when
    // there is none.
    static QString findDvdReader();
    // Reads DVDs (dvdToRead()) with `program`; without one they are read as films.
    void setDvdReader(const QString& program) { m_dvdReader = program; }

    // Starts reading the file; a reading still under way is given up.
    void read(const QString& path);

    // Why the last reading could not run at all: ffprobe cannot be confined here
    // (None while it reads, and when it ran or only the file was wrong).
    ReaderTrouble trouble() const { return m_trouble; }

    // Processes given up that have not ended yet (for tests).
    static int processesEnding();

signals:
    // What the file told, both parts empty when it could not be read (not a
    // film, ffprobe failed or took too long); the audio alone empty when its
    // tracks could not be measured.
    void finished(const QString& path, const FilmFacts& facts);

private:
    void start(const QString& program, const std::vector<std::string>& arguments);
    bool take(const QByteArray& piece);
    void answered();
    void conclude(const FilmFacts& facts);
    void giveUp();

    QString m_ffprobe;
    QString m_dvdReader;
    QString m_path;
    std::string m_file;                      // its absolute path, as the reader is given it
    bool m_dvd = false;                      // read by the DVD reader
    std::optional<StreamFacts> m_measuring;  // set while the tracks' packets are measured
    QProcess* m_process = nullptr;
    QTimer m_limit;
    QByteArray m_answer;   // the streams' answer so far
    PacketSums m_packets;  // the packets' answer so far
    ReaderTrouble m_trouble = ReaderTrouble::None;
};
