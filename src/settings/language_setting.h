// When the remembered language is read and written: once at start, and on Quit.
// No Qt.
#pragma once

#include <cstdint>
#include <string>

class LanguageSetting {
public:
    explicit LanguageSetting(std::string path);

    // The language stored in the file, or 1 when there is none. Returns 0 or the
    // I/O error number (see readLanguageFile); `*language` is then left as it
    // was, unless the failure came only at the close.
    int readAtStart(std::int32_t* language);
    // The user picked a language from the menu.
    void chosen() { m_readFailed = false; }
    // Writes `language`, except over a file that could not be read at start when
    // nothing has been chosen since: the language it holds is not lost to a
    // passing failure. Returns 0 or the I/O error number.
    int writeOnQuit(std::int32_t language) const;

private:
    std::string m_path;
    bool m_readFailed = false;
};
