// What the DVD reader (mirandel-dvd-reader) may do when it runs confined: the
// calls it is measured to make. Its files are the DVD's folder, image or device.
#pragma once

#include <linux/filter.h>

#include <vector>

#include "reader_confinement.h"

// The calls the DVD reader makes while it reads a DVD, measured with strace -f
// on the tests' DVDs (a folder, the folder holding VIDEO_TS, an image, a
// scrambled copy, a folder without a DVD, a missing path).
const confinement::CallTable& dvdReaderCalls();

// compileFilter(dvdReaderCalls()), compiled once per run.
const std::vector<sock_filter>& dvdReaderFilter();
