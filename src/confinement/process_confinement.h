// The confinement set on a QProcess: a reader that a crafted film or disc may
// have taken over runs confined to reading it (reader_confinement.h), or not at
// all. There is no unconfined way to run it.
#pragma once

#include <memory>

#include "reader_trouble.h"

class QProcess;
class QString;

namespace confinement {
struct ReaderPolicy;
class ReaderConfinement;
}  // namespace confinement

// Sets `process` up to run `program` (an absolute path) confined to reading `path`
// (absolute and plain) under `policy`: the child modifier, the minimal
// environment. The confinement, which tells once the process has ended whether
// the child refused before the program ran; null when it cannot be confined, and
// why in `trouble` (None where only `path` is missing or not of its kind): then do
// not start it (if it is started all the same, it ends with exit status 125
// before the program runs).
[[nodiscard]] std::shared_ptr<const confinement::ReaderConfinement> confineReader(
    QProcess& process, const QString& program, const QString& path,
    const confinement::ReaderPolicy& policy, ReaderTrouble* trouble = nullptr);

// The two halves of confineReader(). The first opens the program, its libraries
// and `path`, which may hang on a share that stopped answering, so it may run on
// any thread; the second sets the process up, on the process's thread (null
// `confined`: it ends with exit status 125 if started all the same).
[[nodiscard]] std::shared_ptr<confinement::ReaderConfinement> prepareReader(
    const QString& program, const QString& path, const confinement::ReaderPolicy& policy,
    ReaderTrouble* trouble = nullptr);
void confineReader(QProcess& process,
                   const std::shared_ptr<confinement::ReaderConfinement>& confined);

// Whether confinement includes Landlock on this kernel (for tests and diagnostics).
bool landlockAvailable();
