// The confinement set on a QProcess: a reader that a crafted film or disc may
// have taken over runs confined to reading it (reader_confinement.h), or not at
// all. There is no unconfined way to run it.
#pragma once

#include "reader_trouble.h"

class QProcess;
class QString;

namespace confinement {
struct ReaderPolicy;
}

// Sets `process` up to run `program` (an absolute path) confined to reading `path`
// under `policy`: the child modifier, the minimal environment. False when it
// cannot be confined, and why in `trouble` (None where only `path` is missing or
// not of its kind): then do not start it (if it is started all the same, it ends
// with exit status 125 before the program runs).
[[nodiscard]] bool confineReader(QProcess& process, const QString& program, const QString& path,
                                 const confinement::ReaderPolicy& policy,
                                 ReaderTrouble* trouble = nullptr);

// Whether confinement includes Landlock on this kernel (for tests and diagnostics).
bool landlockAvailable();
