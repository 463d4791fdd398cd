#include "json_value.h"

#include <utility>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void appendUtf8(std::string& out, unsigned codeUnit) {
    if (codeUnit < 0x80) {
        out += static_cast<char>(codeUnit);
    } else if (codeUnit < 0x800) {
        out += static_cast<char>(0xC0 | (codeUnit >> 6));
        out += static_cast<char>(0x80 | (codeUnit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codeUnit >> 12));
        out += static_cast<char>(0x80 | ((codeUnit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codeUnit & 0x3F));
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    std::optional<JsonValue> document() {
        JsonValue value;
        if (!readValue(value, 0)) return std::nullopt;
        skipSpace();
        if (m_pos != m_text.size()) return std::nullopt;
        return value;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++m_pos;
        }
    }

    // Skips blanks, then takes c if it comes next.
    bool take(char c) {
        skipSpace();
        if (peek() != c) return false;
        ++m_pos;
        return true;
    }

    bool readValue(JsonValue& value, int depth) {
        skipSpace();
        switch (peek()) {
            case '{':
                value.kind = JsonValue::Kind::kObject;
                return depth < kMaxJsonDepth && readObject(value, depth + 1);
            case '[':
                value.kind = JsonValue::Kind::kArray;
                return depth < kMaxJsonDepth && readArray(value, depth + 1);
            case '"':
                value.kind = JsonValue::Kind::kString;
                return readString(value.text);
            case 't':
                value.kind = JsonValue::Kind::kBoolean;
                return readWord("true", value.text);
            case 'f':
                value.kind = JsonValue::Kind::kBoolean;
                return readWord("false", value.text);
            case 'n':
                value.kind = JsonValue::Kind::kNull;
                return readWord("null", value.text);
            default:
                value.kind = JsonValue::Kind::kNumber;
                return readNumber(value.text);
        }
    }

    bool readObject(JsonValue& object, int depth) {
        ++m_pos;  // '{'
        if (take('}')) return true;
        do {
            skipSpace();
            std::string key;
            JsonValue value;
            if (!readString(key) || !take(':') || !readValue(value, depth)) return false;
            object.keys.push_back(std::move(key));
            object.items.push_back(std::move(value));
        } while (take(','));
        return take('}');
    }

    bool readArray(JsonValue& array, int depth) {
        ++m_pos;  // '['
        if (take(']')) return true;
        do {
            JsonValue value;
            if (!readValue(value, depth)) return false;
            array.items.push_back(std::move(value));
        } while (take(','));
        return take(']');
    }

    bool readString(std::string& out) {
        if (peek() != '"') return false;
        ++m_pos;
        while (!atEnd()) {
            const char c = m_text[m_pos++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
            } else if (!readEscape(out)) {
                return false;
            }
        }
        return false;
    }

    bool readEscape(std::string& out) {
        static constexpr std::string_view kNames = "\"\\/bfnrt";
        static constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
        if (atEnd()) return false;
        const char name = m_text[m_pos++];
        if (name != 'u') {
            const std::size_t i = kNames.find(name);
            if (i == std::string_view::npos) return false;
            out += kMeanings[i];
            return true;
        }
        if (m_text.size() - m_pos < 4) return false;
        unsigned codeUnit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_text[m_pos++]);
            if (digit < 0) return false;
            codeUnit = codeUnit * 16 + static_cast<unsigned>(digit);
        }
        appendUtf8(out, codeUnit);
        return true;
    }

    bool readWord(std::string_view word, std::string& out) {
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        out = word;
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool readNumber(std::string& out) {
        const std::size_t start = m_pos;
        if (peek() == '-') ++m_pos;
        if (peek() == '0') {
            ++m_pos;
        } else if (!skipDigits()) {
            return false;
        }
        if (peek() == '.') {
            ++m_pos;
            if (!skipDigits()) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-') ++m_pos;
            if (!skipDigits()) return false;
        }
        out = m_text.substr(start, m_pos - start);
        return true;
    }

    // At least one digit.
    bool skipDigits() {
        const std::size_t start = m_pos;
        while (isDigit(peek())) ++m_pos;
        return m_pos > start;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

const JsonValue* JsonValue::member(std::string_view key, Kind wanted) const {
    if (kind != Kind::kObject) return nullptr;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return items[i].kind == wanted ? &items[i] : nullptr;
    }
    return nullptr;
}

std::optional<JsonValue> parseJson(std::string_view text) { return Parser(text).document(); }
