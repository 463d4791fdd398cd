// Reads a film's running time and audio tracks with FFmpeg's ffprobe, or a DVD's
// with our own DVD reader, in a process of its own, confined to reading that
// film or DVD (process_confinement.h): the window never waits for it, and what it
// learnt comes as a signal.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "child_confinement.h"
#include "ffprobe_answer.h"
#include "reader_trouble.h"

class QProcess;

class FilmReader : public QObject {
    Q_OBJECT

public:
    // How long a reading may take in all; the confinement holds its CPU time to the same.
    static constexpr int kLimitMs = confinement::kReadingSeconds * 1000;

    // `ffprobe` is the program's path, empty where there is none; `limitMs` how
    // long a reading may take.
    explicit FilmReader(QString ffprobe, int limitMs = kLimitMs, QObject* parent = nullptr);
    ~FilmReader() override;

    // Where ffprobe is installed, empty when it is not.
    static QString findFfprobe();

    // The DVD reader installed with this program, or built beside it; empty when
    // there is none.
    static QString findDvdReader();
    // The folders findDvdReader() looks in: where it is installed, then the program's own.
    static QStringList dvdReaderFolders();
    // Reads DVDs (dvdToRead()) with `program`; without one a DVD is not read at all.
    void setDvdReader(const QString& program) { m_dvdReader = program; }

    // Starts reading the file; a reading still under way is given up.
    void read(const QString& path);

    // Which reader the last reading was for: the DVD reader for a DVD, else ffprobe.
    Reader reader() const { return m_dvd ? Reader::DvdReader : Reader::Ffprobe; }
    // Why that reader could not run at all: missing, or it cannot be confined here
    // (None while it reads, and when it ran or only the file was wrong).
    ReaderTrouble trouble() const { return m_trouble; }

    // Processes given up that have not ended yet (for tests).
    static int processesEnding();

signals:
    // What the file told, both parts empty when it could not be read (not a
    // film, the reader failed, took too long or cannot run); the audio alone
    // empty when its tracks could not be measured.
    void finished(const QString& path, const FilmFacts& facts);

private:
    void cannotRead(const QString& path, ReaderTrouble trouble);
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
