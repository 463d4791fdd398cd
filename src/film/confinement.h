// Runs ffprobe on a dropped film, or the DVD reader on a dropped DVD, either of
// which may have been made to take it over, so that it reads that film or DVD and
// nothing else the user owns, changes nothing and reaches nobody
// (reader_confinement.h). There is no unconfined way to run it.
#pragma once

class QProcess;
class QString;

// Why ffprobe cannot be run confined here.
enum class ReaderTrouble {
    None,
    NotAProgram,  // a script, or a program for another processor
    Landlock,     // the kernel refused Landlock's query or a rule
    Filter,       // no seccomp filter
    Refused,      // the child could not confine itself (exit status 125)
};

// Sets `process` up to run `program` (an absolute path) confined to reading `film`: the child
// modifier, the minimal environment. False when it cannot be confined, and why in `trouble`
// (None where only the film is missing or no regular file): then do not start it (if it is
// started all the same, it ends with exit status 125 before the program runs).
[[nodiscard]] bool confineReader(QProcess& process, const QString& program, const QString& film,
                                 ReaderTrouble* trouble = nullptr);

// The same for the DVD reader reading `dvd`: a DVD's folder with all that is in it,
// an image or a disc's device, under the DVD reader's own allow-list.
[[nodiscard]] bool confineDvdReader(QProcess& process, const QString& program, const QString& dvd,
                                    ReaderTrouble* trouble = nullptr);

// Whether confinement includes Landlock on this kernel (for tests and diagnostics).
bool landlockAvailable();
