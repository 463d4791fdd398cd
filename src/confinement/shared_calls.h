// What every confined program needs, whatever it reads: the calls that start and
// end it, opening files for reading only, and the C library asking whether
// standard output is a terminal. Each reader's policy builds its table on these
// and adds only what that reader is measured to make.
#pragma once

#include "call_table.h"

namespace confinement {

// The dynamic loader and the C library starting the program, and its end.
const CallGroup& programStart();

// openat with no flag that writes, creates, truncates or makes a temporary file;
// Landlock says which files.
AllowedCall openForReading();

// Whether standard output is a terminal (TCGETS); no request that changes a file or device.
const CallGroup& terminalQuery();

}  // namespace confinement
