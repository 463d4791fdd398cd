// I/O error numbers as the messages know them, from the system's errno.
#pragma once

#include <string>

enum class IoDirection { kReading, kWriting };

int ioErrorFromErrno(int error, IoDirection direction);

// "Datei nicht gefunden", ..., "E/A-Fehler 104" (UTF-8, without a full stop).
std::string ioErrorText(int number);
