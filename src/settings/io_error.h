// I/O error numbers as the messages know them, from the system's errno.
#pragma once

enum class IoDirection { kReading, kWriting };

int IoErrorFromErrno(int error, IoDirection direction);
