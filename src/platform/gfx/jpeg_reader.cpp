// DecodeJpeg over libjpeg-turbo: baseline and progressive, grey, YCbCr and (Adobe) CMYK.
#include "platform/gfx/picture.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace platform {

namespace {

// A progressive stream may carry thousands of tiny scans that each cost a pass over the
// coefficients; real pictures have about ten.
constexpr int kMaxScans = 256;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) OnError(cinfo);
}

// The part of the decode that may long-jump out: no object with a destructor lives here.
bool Run(jpeg_decompress_struct& cinfo, const std::uint8_t* data, std::size_t size,
         PixelBlock& out) {
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (!IsPictureSizeAllowed(cinfo.image_width, cinfo.image_height)) return false;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    JSAMPLE* row = nullptr;
    if (cmyk)
        row = static_cast<JSAMPLE*>(
            (*cinfo.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                      4 * static_cast<std::size_t>(cinfo.output_width)));
    if (!out.Allocate(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height)))
        return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        std::uint8_t* dst = out.At(0, y);
        JSAMPROW target = cmyk ? row : dst;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) return false;
        if (!cmyk) continue;
        // Adobe writes CMYK inverted: each channel is already 255 - ink.
        for (int x = 0; x < out.Width(); ++x) {
            const JSAMPLE* p = row + 4 * x;
            dst[3 * x] = static_cast<std::uint8_t>(p[2] * p[3] / 255);
            dst[3 * x + 1] = static_cast<std::uint8_t>(p[1] * p[3] / 255);
            dst[3 * x + 2] = static_cast<std::uint8_t>(p[0] * p[3] / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, PixelBlock& out) {
    out.Clear();
    if (!data || size == 0 || size > 0xFFFFFFFFu) return false;
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    progress.progress_monitor = OnProgress;
    volatile bool ok = false;
    jpeg_create_decompress(&cinfo);
    cinfo.progress = &progress;
    if (setjmp(errors.jump) == 0) ok = Run(cinfo, data, size, out);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) out.Clear();
    return ok;
}

} // namespace platform
