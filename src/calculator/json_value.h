// A strict reader of JSON text, for answers that other programs write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
    enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };

    Kind kind = Kind::kNull;
    std::string text;               // a string's contents, or a number or boolean as written
    std::vector<std::string> keys;  // an object's member names, each beside its value in items
    std::vector<JsonValue> items;   // an array's elements, or an object's member values

    // The first member of that name when it is of that kind, else nullptr.
    const JsonValue* member(std::string_view key, Kind wanted) const;
};

// Containers nested deeper than this are refused, which bounds the recursion.
constexpr int kMaxJsonDepth = 32;

// The value when the whole text is exactly one JSON value (RFC 8259), else
// nothing. Bytes from 0x80 up stand in strings as they are, without a UTF-8
// check: tags in films need not be UTF-8. A \u escape becomes the UTF-8 of
// that one code unit (a surrogate pair stays two); nothing read from it needs more.
std::optional<JsonValue> parseJson(std::string_view text);
