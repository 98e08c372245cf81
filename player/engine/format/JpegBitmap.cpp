// JPEG bitmaps through libjpeg: the movie's shared tables and the image joined into one stream,
// with the stray end-and-start marker pairs some writers leave between the parts taken out.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>

#include "model/Bitmap.h"
#include "model/MovieError.h"

namespace swf {
namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void quiet(j_common_ptr, int) {}

void appendWithoutSplits(std::vector<uint8_t>& out, std::span<const uint8_t> in) {
    // Entropy-coded data never holds FF D9, so every FF D9 FF D8 is a join between streams.
    for (size_t i = 0; i < in.size(); ++i) {
        if (i + 3 < in.size() && in[i] == 0xFF && in[i + 1] == 0xD9 && in[i + 2] == 0xFF &&
            in[i + 3] == 0xD8) {
            i += 3;
            continue;
        }
        out.push_back(in[i]);
    }
}

std::vector<uint8_t> joined(std::span<const uint8_t> tables, std::span<const uint8_t> image) {
    std::vector<uint8_t> both(tables.begin(), tables.end());
    both.insert(both.end(), image.begin(), image.end());
    std::vector<uint8_t> all;
    all.reserve(both.size() + 2);
    // The tables' own EOI meets the image's SOI here, and goes with the other pairs.
    appendWithoutSplits(all, both);
    // A stream that started with the erroneous EOI-SOI pair has lost its SOI with it.
    if (all.size() < 2 || all[0] != 0xFF || all[1] != 0xD8) all.insert(all.begin(), {0xFF, 0xD8});
    return all;
}

// Asks `admit` about an image of `width` x `height`; its refusal becomes `message`.
bool admitted(const BitmapAdmission& admit, int64_t width, int64_t height, std::string& message) {
    if (!admit) return true;
    try {
        admit(static_cast<int>(width), static_cast<int>(height));
        return true;
    } catch (const MovieError& e) {
        message = e.what();
        return false;
    }
}

// Decodes into `out` (sized here); returns false with `message` set when libjpeg gives up or
// the image is refused. Only plain data lives across setjmp, so the jump leaves nothing
// half-destroyed.
bool decode(const std::vector<uint8_t>& data, Bitmap& out, std::string& message,
            const BitmapAdmission& admit) {
    jpeg_decompress_struct info;
    ErrorManager err;
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = onError;
    err.base.emit_message = quiet;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        message = err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    const int64_t w = info.image_width, h = info.image_height;
    bool ok = w > 0 && h > 0 && bitmapSizeProblem(w, h).empty();
    if (!ok) message = w <= 0 || h <= 0 ? "empty image" : bitmapSizeProblem(w, h);
    ok = ok && admitted(admit, w, h, message);
    if (ok) {
        info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&info);
        out.width = static_cast<int>(info.output_width);
        out.height = static_cast<int>(info.output_height);
        out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = reinterpret_cast<JSAMPROW>(
                out.pixels.data() + size_t{info.output_scanline} * static_cast<size_t>(out.width));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return ok;
}

}  // namespace

Bitmap decodeJpeg(std::span<const uint8_t> tables, std::span<const uint8_t> image,
                  const BitmapAdmission& admit) {
    const std::vector<uint8_t> data = joined(tables, image);
    Bitmap bm;
    std::string message;
    // Reserved up front so no allocation happens between setjmp and a jump.
    message.reserve(JMSG_LENGTH_MAX + 64);
    if (!decode(data, bm, message, admit)) throw MovieError("JPEG: " + message);
    return bm;
}

}  // namespace swf
