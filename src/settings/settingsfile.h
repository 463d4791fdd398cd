// The remembered language in a two-line text file: "[Language]" CR LF, the
// number in decimal, CR LF. No Qt: plain POSIX file access.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kSettingsFileName = "Mirandel.ini";

// True when a file (not a directory) of that name exists.
bool settingsFileExists(const std::string& path);

// Reads line 2 through IntegerFromText into *language, only when both lines
// were read without error. Returns 0 or an I/O error number: 104 when the file
// cannot be opened. A missing line reads as empty.
int readLanguageFile(const std::string& path, std::int32_t* language);

// Writes the file anew. A plain file of ours with one name, in a folder that
// takes a new file, is replaced only once the new one is complete, so a
// failure leaves the old one as it was; anything else (a read-only, hard-linked
// or foreign file, a folder that takes no new file, a device, a pipe) is
// written in place, as a truncating write does. A symbolic link stays: the
// file it leads to is written, or made if it does not exist yet. Returns 0 or
// an I/O error number: 103 when the file cannot be opened for writing (a link
// loop among the reasons), 101 when the disk is full.
int writeLanguageFile(const std::string& path, std::int32_t language);
