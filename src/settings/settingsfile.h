// The remembered language in a two-line text file: "[Language]" CR LF, the
// number in decimal, CR LF. No Qt: plain POSIX file access.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kSettingsFileName = "Mirandel.ini";

// True when a file (not a directory) of that name exists.
bool SettingsFileExists(const std::string& path);

// Reads line 2 through IntegerFromText into *language, only when both lines
// were read without error. Returns 0 or an I/O error number: 104 when the file
// cannot be opened. A missing line reads as empty.
int ReadLanguageFile(const std::string& path, std::int32_t* language);

// Writes the file anew. A regular file is replaced only once the new one is
// complete, so a failure leaves the old one as it was. Returns 0 or an I/O
// error number: 103 when the file cannot be opened for writing, 101 when the
// disk is full.
int WriteLanguageFile(const std::string& path, std::int32_t language);

// "Datei nicht gefunden", ..., "E/A-Fehler 104" (UTF-8, without a full stop).
std::string IoErrorText(int number);
