// Runs ffprobe on a dropped film, or the DVD reader on a dropped DVD, either of
// which may have been made to take it over, so that it reads that film or DVD and
// nothing else the user owns, changes nothing and reaches nobody
// (reader_confinement.h). There is no unconfined way to run it.
#pragma once

class QProcess;
class QString;

// Sets `process` up to run `program` (an absolute path) confined to reading `film`: the child
// modifier, the minimal environment. False when it cannot be confined: then do not start it
// (if it is started all the same, it ends with exit status 125 before the program runs).
[[nodiscard]] bool confineReader(QProcess& process, const QString& program, const QString& film);

// Whether confinement includes Landlock on this kernel (for tests and diagnostics).
bool landlockAvailable();
