#pragma once

// PNG files put together chunk by chunk, for pictures no encoder writes:
// compressed streams that hold more than their rows, files padded to a size.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pngtest {

inline std::string bigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// One chunk: its length, type, data and CRC.
inline std::string chunk(const std::string& type, const std::string& data) {
    std::string body = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(static_cast<std::uint32_t>(data.size())) + body +
           bigEndian(static_cast<std::uint32_t>(crc));
}

inline const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

// The chunks of a PNG file in order: type and data.
inline std::vector<std::pair<std::string, std::string>> chunks(const std::string& png) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        std::uint32_t length = 0;
        for (std::size_t i = 0; i < 4; ++i)
            length = length << 8 | static_cast<unsigned char>(png[at + i]);
        out.emplace_back(png.substr(at + 4, 4), png.substr(at + 8, length));
        at += 12 + length;
    }
    return out;
}

// A zlib stream of parts, compressed at `level`: each part but the last ends
// on a full flush (a byte boundary), so that the stream can be cut between them.
inline std::vector<std::string> deflateParts(const std::vector<std::string>& parts, int level = 6) {
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) throw std::runtime_error("deflateInit");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string compressed;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parts[i].data()));
        z.avail_in = static_cast<uInt>(parts[i].size());
        const int flush = i + 1 == parts.size() ? Z_FINISH : Z_FULL_FLUSH;
        int result = Z_OK;
        do {
            char buffer[1 << 16];
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = deflate(&z, flush);
            compressed.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        out.push_back(std::move(compressed));
    }
    deflateEnd(&z);
    return out;
}

// The rows of a PNG as its compressed stream holds them (filter bytes included).
inline std::string inflatedRows(const std::string& png) {
    std::string compressed;
    for (const auto& [type, data] : chunks(png))
        if (type == "IDAT") compressed += data;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
    z.next_in = reinterpret_cast<Bytef*>(compressed.data());
    z.avail_in = static_cast<uInt>(compressed.size());
    std::string rows;
    int result = Z_OK;
    while (result == Z_OK) {
        char buffer[1 << 16];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        rows.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return rows;
}

// The PNG with its pixel data replaced: the chunks before the first IDAT,
// then one IDAT chunk for each of `idats`, then IEND unless `end` is false.
inline std::string withIdats(const std::string& png, const std::vector<std::string>& idats, bool end = true) {
    std::string out = kSignature;
    for (const auto& [type, data] : chunks(png)) {
        if (type == "IDAT") break;
        out += chunk(type, data);
    }
    for (const std::string& data : idats)
        out += chunk("IDAT", data);
    if (end) out += chunk("IEND", "");
    return out;
}

// A width × height picture of 8-bit RGBA, all clear, stored without
// compression and padded with a private chunk to `fileBytes` when that is
// more: the largest file such a picture may honestly be, made at once.
inline std::string storedRgbaPng(std::uint32_t width, std::uint32_t height, std::size_t fileBytes = 0) {
    std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
    std::string rows(static_cast<std::size_t>(height) * (1 + 4 * static_cast<std::size_t>(width)), '\0');
    std::string png = kSignature + chunk("IHDR", header) + chunk("IDAT", deflateParts({rows}, 0)[0]);
    const std::size_t end = 12, padding = 12;
    if (png.size() + end + padding < fileBytes)
        png += chunk("prIv", std::string(fileBytes - png.size() - end - padding, '\0'));
    return png + chunk("IEND", "");
}

} // namespace pngtest
