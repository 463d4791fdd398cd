// What ffprobe may do when it runs confined: the calls it is measured to make,
// beside what every program needs (shared_calls.h). It reads one film file.
#pragma once

#include "call_table.h"
#include "reader_confinement.h"

// The calls ffprobe makes while it reads a film, measured (scripts/reader-calls).
const confinement::CallTable& ffprobeCalls();

// ffprobe's policy: compileFilter(ffprobeCalls()), compiled once per run; one
// regular file (or a disc's device) to read, never a folder.
const confinement::ReaderPolicy& ffprobePolicy();
