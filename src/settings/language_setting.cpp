#include "language_setting.h"

#include <utility>

#include "settingsfile.h"

LanguageSetting::LanguageSetting(std::string path) : m_path(std::move(path)) {}

int LanguageSetting::readAtStart(std::int32_t* language) {
    m_readFailed = false;
    if (!settingsFileExists(m_path)) {
        *language = 1;
        return 0;
    }
    const int error = readLanguageFile(m_path, language);
    m_readFailed = error != 0;
    return error;
}

int LanguageSetting::writeOnQuit(std::int32_t language) const {
    if (m_readFailed) return 0;
    return writeLanguageFile(m_path, language);
}
