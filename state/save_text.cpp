/*
 * Turns the raw bytes of a stored file into UTF-8 text, or into an error that says why they cannot
 * be read whole. whole_text looks for a UTF-16 byte order mark; when there is one, from_utf16
 * decodes the units and hands each code point to append_utf8. The NUL check comes last, so it
 * covers converted text as well as bytes that came without a mark.
 */
#include "state/save_text.h"

#include <cstdint>

namespace korvane {

namespace {

void append_utf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

ErrorOr<std::string> from_utf16(const std::string& bytes, bool big_endian)
{
    if (bytes.size() % 2 != 0)
        return Error { "it is UTF-16 with an odd number of bytes" };
    auto unit = [&](size_t i) {
        // Plain char may be signed: without the cast a byte such as 0xD8 could turn negative and
        // spoil the unit.
        auto const first = static_cast<unsigned char>(bytes[i]);
        auto const second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<std::uint32_t>(big_endian ? (first << 8) | second : (second << 8) | first);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    // Starts past the two bytes of the mark.
    for (size_t i = 2; i < bytes.size(); i += 2) {
        std::uint32_t code = unit(i);
        if (code >= 0xD800 && code < 0xDC00) {
            // A pair needs the bytes up to i + 3. When they are missing, the 0 falls below 0xDC00
            // and is refused as a lone surrogate.
            std::uint32_t const low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low >= 0xE000)
                return Error { "it is UTF-16 with a lone surrogate" };
            // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (code >= 0xDC00 && code < 0xE000) {
            return Error { "it is UTF-16 with a lone surrogate" };
        }
        append_utf8(out, code);
    }
    return out;
}

}

ErrorOr<std::string> whole_text(std::string bytes)
{
    // A file an editor saved as UTF-16 is read: what it holds is the user's record.
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        auto converted = from_utf16(bytes, bytes[0] == '\xFE');
        if (converted.is_error())
            return converted.error();
        bytes = std::move(converted.value());
    }
    // The INI reader stops at a NUL byte, so it would see only part of the file.
    if (auto const at = bytes.find('\0'); at != std::string::npos)
        return Error { "it holds a NUL byte at offset " + std::to_string(at) };
    return bytes;
}

}
