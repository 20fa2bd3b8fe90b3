// libjpeg-turbo as the reference the JPEG tests measure our codec against: an encoder set up
// like ours (fast integer DCT, 4:2:0, Annex K tables scaled by the quality, 300 dpi) and a
// decoder into the program's pixel layout, both on 24-bit bottom-up rows.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace jpegref {

inline int Stride(int width) {
    return (width * 24 + 31) / 32 * 4;
}

struct Errors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    static void Exit(j_common_ptr cinfo) {
        std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1);
    }
};

// One compression into memory: 3 components of `space`, libjpeg's defaults, then `setup`
// changes the settings and `write` hands the picture over (scanlines or coefficients).
// Empty on error. Neither callback may hold objects with destructors: errors long-jump.
template <typename Setup, typename Write>
std::vector<std::uint8_t> Compress(int width, int height, J_COLOR_SPACE space, Setup setup,
                                   Write write) {
    jpeg_compress_struct cinfo;
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Errors::Exit;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    setup(cinfo);
    write(cinfo);
    jpeg_finish_compress(&cinfo);
    std::vector<std::uint8_t> stream(out, out + size);
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return stream;
}

// libjpeg-turbo's stream for the same pixels; empty on error.
// `adjust` may change the settings (sampling, restarts, progression) before compression.
inline std::vector<std::uint8_t> Encode(const std::vector<std::uint8_t>& bits, int width,
                                        int height, int quality, J_DCT_METHOD method = JDCT_IFAST,
                                        void (*adjust)(jpeg_compress_struct&) = nullptr) {
    auto setup = [&](jpeg_compress_struct& cinfo) {
        jpeg_set_quality(&cinfo, quality, TRUE);
        cinfo.dct_method = method;
        cinfo.density_unit = 1;
        cinfo.X_density = 300;
        cinfo.Y_density = 300;
        if (adjust) adjust(cinfo);
    };
    auto write = [&](jpeg_compress_struct& cinfo) {
        jpeg_start_compress(&cinfo, TRUE);
        const int stride = Stride(width);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row =
                const_cast<JSAMPROW>(bits.data()) +
                static_cast<std::size_t>(height - 1 - static_cast<int>(cinfo.next_scanline)) *
                    stride;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
    };
    return Compress(width, height, JCS_EXT_BGR, setup, write);
}

struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    long warnings = 0;
    std::vector<std::uint8_t> bits; // 24-bit bottom-up rows
};

// fancyUpsampling off and the fast IDCT make libjpeg-turbo decode as our own decoder does.
inline Decoded Decode(const std::vector<std::uint8_t>& stream, bool fast = false) {
    Decoded result;
    jpeg_decompress_struct cinfo;
    Errors errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = Errors::Exit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        result.ok = false;
        return result;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    if (fast) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    result.width = static_cast<int>(cinfo.output_width);
    result.height = static_cast<int>(cinfo.output_height);
    const int stride = Stride(result.width);
    result.bits.assign(static_cast<std::size_t>(stride) * result.height, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            result.bits.data() +
            static_cast<std::size_t>(result.height - 1 - static_cast<int>(cinfo.output_scanline)) *
                stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    result.warnings = cinfo.err->num_warnings;
    jpeg_destroy_decompress(&cinfo);
    result.ok = true;
    return result;
}

} // namespace jpegref
