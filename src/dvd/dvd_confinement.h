// What the DVD reader (mirandel-dvd-reader) may do when it runs confined: the
// calls it is measured to make, beside what every program needs
// (shared_calls.h). It reads the DVD's folder, image or device.
#pragma once

#include "call_table.h"
#include "reader_confinement.h"

// The calls the DVD reader makes while it reads a DVD, measured with strace -f
// on the tests' DVDs (a folder, the folder holding VIDEO_TS, an image, a
// scrambled copy, a folder without a DVD, a missing path).
const confinement::CallTable& dvdReaderCalls();

// The DVD reader's policy: compileFilter(dvdReaderCalls()), compiled once per run;
// a DVD's folder with all that is in it, an image or a disc's device to read.
const confinement::ReaderPolicy& dvdReaderPolicy();
