// The two programs that read a dropped file, and why one cannot run here: the
// window says each program's trouble once a run, in its own words.
#pragma once

enum class Reader {
    Ffprobe,    // FFmpeg's, for a film
    DvdReader,  // our own, for a DVD
};

// The program's file name, as the words name it.
constexpr const char* programName(Reader reader) {
    return reader == Reader::DvdReader ? "mirandel-dvd-reader" : "ffprobe";
}

enum class ReaderTrouble {
    None,         // it can run (or only the file to read was wrong)
    Missing,      // not where it is looked for: ffprobe on PATH, the DVD reader by the program
    NotAProgram,  // a script, or a program for another processor
    Landlock,     // the kernel refused Landlock's query or a rule
    Filter,       // the call filter could not be compiled
    Refused,      // the child could not confine itself (exit status 125)
};
