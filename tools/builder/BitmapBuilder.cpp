/*
 * Turns Image pixels into tag bodies and appends them to a movie. Lossless pixels are packed into
 * rows and deflated, JPEG ones go through libjpeg in memory, and a rectangle shape can then refer
 * to a bitmap by id. The functions that append a tag draw their id from the movie, put it at the
 * front of the body and return it, while the body functions take the id from the caller and leave
 * the movie alone.
 */
#include "BitmapBuilder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include <jpeglib.h>

namespace builder {
namespace {

std::vector<uint8_t> deflate(const std::vector<uint8_t>& in) {
    // compressBound gives the worst-case length, so the buffer is large enough even for data that
    // doesn't shrink. compress then overwrites size with the length really used, and the resize
    // below cuts the tail.
    uLongf size = compressBound(static_cast<uLong>(in.size()));
    std::vector<uint8_t> out(size);
    if (compress(out.data(), &size, in.data(), static_cast<uLong>(in.size())) != Z_OK)
        throw std::runtime_error("zlib compress failed");
    out.resize(size);
    return out;
}

uint8_t channel(uint32_t p, int shift) {
    return static_cast<uint8_t>((p >> shift) & 0xFF);
}

// Rounds a row up to a multiple of four bytes: 5 bytes get three zeros, 8 get none. rowBytes is
// the length already written for this row, not the size of out.
void padRow(std::vector<uint8_t>& out, size_t rowBytes) {
    while (rowBytes++ % 4) out.push_back(0);
}

struct Jpeg {
    std::vector<uint8_t> tables, image;  // image without tables when split
};

// Encodes with libjpeg into memory; when `split`, the tables go out as their own stream and
// the image is written abbreviated.
Jpeg encode(const Image& img, int quality, bool split) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard handler ends the process on a fatal error, so no exception leaves
    // this function.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    c.image_width = static_cast<JDIMENSION>(img.width);
    c.image_height = static_cast<JDIMENSION>(img.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first, and the quality comes after
    // because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    Jpeg out;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (split) {
        // With a null buffer libjpeg allocates one and fills in pointer and size when the stream
        // is finished. Writing the tables also marks them as sent, which the later start call
        // relies on.
        jpeg_mem_dest(&c, &buffer, &size);
        jpeg_write_tables(&c);
        out.tables.assign(buffer, buffer + size);
        free(buffer);
        // Reset so that the second jpeg_mem_dest allocates afresh instead of writing into the
        // freed block.
        buffer = nullptr;
        size = 0;
    }
    jpeg_mem_dest(&c, &buffer, &size);
    // TRUE writes all tables again; FALSE leaves out those marked as sent, which gives the
    // abbreviated image.
    jpeg_start_compress(&c, split ? FALSE : TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(img.width) * 3);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // Alpha is dropped here; a caller that needs it must store it separately, as
            // defineBitsJpeg3 does.
            const uint32_t p = img.pixels[size_t(y) * img.width + x];
            row[size_t(x) * 3] = channel(p, 16);
            row[size_t(x) * 3 + 1] = channel(p, 8);
            row[size_t(x) * 3 + 2] = channel(p, 0);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // buffer and size are final only after this call. The memory is the caller's to free, since
    // jpeg_destroy_compress doesn't release it.
    jpeg_finish_compress(&c);
    out.image.assign(buffer, buffer + size);
    free(buffer);
    jpeg_destroy_compress(&c);
    return out;
}

std::vector<uint8_t> withId(uint16_t id, const std::vector<uint8_t>& rest) {
    std::vector<uint8_t> body(2 + rest.size());
    // Low byte first: id 0x0102 becomes 02 01.
    body[0] = static_cast<uint8_t>(id);
    body[1] = static_cast<uint8_t>(id >> 8);
    std::copy(rest.begin(), rest.end(), body.begin() + 2);
    return body;
}

}  // namespace

std::vector<uint8_t> losslessBody(uint16_t id, const Image& img, LosslessFormat format,
                                  bool withAlpha) {
    ByteWriter w;
    w.u16(id);
    w.u8(format == LosslessFormat::Palette8 ? 3 : format == LosslessFormat::Rgb15 ? 4 : 5);
    w.u16(static_cast<uint16_t>(img.width));
    w.u16(static_cast<uint16_t>(img.height));
    std::vector<uint8_t> raw;
    if (format == LosslessFormat::Palette8) {
        // Entries are numbered in order of first appearance and keyed by the whole pixel, so equal
        // colours with different alpha take separate entries even when withAlpha is false. Once
        // the table is full, further colours get no entry and the lookup below yields 0 for them.
        std::map<uint32_t, uint8_t> index;
        std::vector<uint32_t> table;
        for (uint32_t p : img.pixels)
            if (!index.contains(p) && table.size() < 256) {
                index.emplace(p, static_cast<uint8_t>(table.size()));
                table.push_back(p);
            }
        // Stored as size minus one so that 256 entries fit in a byte, as 255. It stays outside the
        // compressed data, because a reader needs it to tell the table from the pixels.
        w.u8(static_cast<uint8_t>(table.size() - 1));
        for (uint32_t p : table) {
            raw.push_back(channel(p, 16)), raw.push_back(channel(p, 8)),
                raw.push_back(channel(p, 0));
            if (withAlpha) raw.push_back(channel(p, 24));
        }
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x)
                raw.push_back(index[img.pixels[size_t(y) * img.width + x]]);
            padRow(raw, static_cast<size_t>(img.width));
        }
    } else if (format == LosslessFormat::Rgb15) {
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const uint32_t p = img.pixels[size_t(y) * img.width + x];
                // Keeps the top five bits of each channel: 0xFFFF8000 gives 31, 16 and 0, hence
                // 0x7E00. It is stored high byte first, 7E 00, unlike the ids.
                const uint16_t v =
                    static_cast<uint16_t>(((channel(p, 16) >> 3) << 10) |
                                          ((channel(p, 8) >> 3) << 5) | (channel(p, 0) >> 3));
                raw.push_back(static_cast<uint8_t>(v >> 8));
                raw.push_back(static_cast<uint8_t>(v));
            }
            padRow(raw, static_cast<size_t>(img.width) * 2);
        }
    } else {
        for (uint32_t p : img.pixels) {
            const uint8_t a = withAlpha ? channel(p, 24) : 0;
            // Colours are multiplied by alpha, with 127 added to round to nearest: channel 3 at
            // alpha 128 gives 511 / 255 = 2, where plain division would give 1. Without alpha the
            // colours stay as they are and the leading byte is 0. Pixels take four bytes, so rows
            // need no padding.
            auto pm = [&](int shift) {
                return withAlpha ? static_cast<uint8_t>((channel(p, shift) * a + 127) / 255)
                                 : channel(p, shift);
            };
            raw.push_back(a), raw.push_back(pm(16)), raw.push_back(pm(8)), raw.push_back(pm(0));
        }
    }
    w.bytes(deflate(raw));
    return w.take();
}

uint16_t defineLossless(MovieBuilder& movie, const Image& img, LosslessFormat format,
                        bool withAlpha) {
    const uint16_t id = movie.nextCharacterId();
    movie.rawTag(withAlpha ? 36 : 20, losslessBody(id, img, format, withAlpha));
    return id;
}

std::vector<uint8_t> encodeJpeg(const Image& img, int quality) {
    return encode(img, quality, false).image;
}

uint16_t defineBitsWithTables(MovieBuilder& movie, const Image& img) {
    const Jpeg j = encode(img, 95, true);
    movie.rawTag(8, j.tables);
    const uint16_t id = movie.nextCharacterId();
    movie.rawTag(6, withId(id, j.image));
    return id;
}

uint16_t defineBitsJpeg2(MovieBuilder& movie, const Image& img, bool strayMarkers) {
    std::vector<uint8_t> data;
    // The pair goes ahead of the JPEG's own start marker, so the data begins FF D9 FF D8 FF D8.
    if (strayMarkers) data = {0xFF, 0xD9, 0xFF, 0xD8};
    const auto jpeg = encodeJpeg(img);
    data.insert(data.end(), jpeg.begin(), jpeg.end());
    const uint16_t id = movie.nextCharacterId();
    movie.rawTag(21, withId(id, data));
    return id;
}

uint16_t defineBitsJpeg3(MovieBuilder& movie, const Image& img) {
    const auto jpeg = encodeJpeg(img);
    std::vector<uint8_t> alpha;
    for (uint32_t p : img.pixels) alpha.push_back(channel(p, 24));
    ByteWriter w;
    const uint16_t id = movie.nextCharacterId();
    w.u16(id);
    // The JPEG length tells a reader where the deflated alpha begins. That plane holds one byte
    // per pixel without row padding.
    w.u32(static_cast<uint32_t>(jpeg.size()));
    w.bytes(jpeg);
    w.bytes(deflate(alpha));
    movie.rawTag(35, w.take());
    return id;
}

uint16_t defineBitmapRect(MovieBuilder& movie, uint16_t bitmapId, const Rect& r,
                          const Matrix& matrix, uint8_t fillType) {
    const uint16_t id = movie.nextCharacterId();
    movie.rawTag(32, bitmapRectBody(id, bitmapId, r, matrix, fillType));
    return id;
}

std::vector<uint8_t> bitmapRectBody(uint16_t id, uint16_t bitmapId, const Rect& r,
                                    const Matrix& matrix, uint8_t fillType) {
    ByteWriter w;
    w.u16(id);
    writeRect(w, r);
    w.u8(1);
    w.u8(fillType);
    w.u16(bitmapId);
    writeMatrix(w, matrix);
    w.u8(0);  // no line styles
    // Style indices in the shape records are 1 bit wide for fills and 0 for lines, which is why
    // the fill index below is a single bit and no line index is written.
    w.ub(1, 4);
    w.ub(0, 4);
    const int n = std::max({signedBits(r.xMin), signedBits(r.yMin), 1});
    w.ub(0, 1);
    w.ub(0b00101, 5);  // fill1, move
    w.ub(static_cast<uint32_t>(n), 5);
    w.sb(r.xMin, n);
    w.sb(r.yMin, n);
    w.ub(1, 1);
    // Right, down, left, up from the top left corner. The deltas sum to zero, so the outline
    // closes, and the interior lies to the right of each edge, the side fill1 paints.
    const std::pair<int, int> deltas[] = {
        {r.xMax - r.xMin, 0}, {0, r.yMax - r.yMin}, {r.xMin - r.xMax, 0}, {0, r.yMin - r.yMax}};
    for (auto [dx, dy] : deltas) {
        // The width is stored less two in four bits, so it can't go below 2 or above 17. An 80
        // twip edge needs 8 signed bits and stores 6.
        const int bits = std::max({signedBits(dx), signedBits(dy), 2});
        w.ub(0b11, 2);
        w.ub(static_cast<uint32_t>(bits - 2), 4);
        w.ub(1, 1);
        w.sb(dx, bits);
        w.sb(dy, bits);
    }
    // A zero type bit with five zero flags ends the shape.
    w.ub(0, 6);
    return w.take();
}

}  // namespace builder
