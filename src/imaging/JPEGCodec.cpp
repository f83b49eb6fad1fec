/*
 * Decodes JPEG data into a 24-bit TDIB and encodes a TDIB as JPEG through libjpeg. Each libjpeg
 * session runs entirely inside RunDecode or RunEncode, so that libjpeg's error exit can longjmp
 * back to a setjmp in that same frame and become a return code of 1. Decoding makes two passes
 * over one TDecodeJob. A header-only pass fills in the output size and colour flags; the size is
 * then checked against the data length and the picture limit, and a second pass decodes into a
 * buffer sized from the first. CMYK output is converted to BGR pixel by pixel. Encoding hands
 * libjpeg BGR rows and copies its malloc'ed output into a QByteArray.
 */
#include "imaging/JPEGCodec.h"

#include "base/Exceptions.h"
#include "imaging/PictureLimit.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace vellum {

namespace {

// Everything the C side needs, and nothing with a destructor.
struct TJpegError {
    // Must stay the first member. JpegErrorExit casts cinfo->err, which points at Manager, back to
    // the whole TJpegError.
    jpeg_error_mgr Manager;
    // Armed by setjmp at the start of RunDecode and RunEncode; JpegErrorExit jumps to it.
    std::jmp_buf Jump;
    // Receives libjpeg's formatted text for the error that ended the session.
    char Message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's error exit. It formats the message, then jumps back to the setjmp, whose
// branch destroys the session and returns 1. It never returns to libjpeg.
extern "C" void JpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->Message);
    std::longjmp(err->Jump, 1);
}

// A file that ends before its data is damage, not something to pad grey.
extern "C" void JpegEmitMessage(j_common_ptr cinfo, int level) {
    // A negative level is a warning. Only the premature-end warning becomes fatal. Every other
    // warning or trace message is dropped here, because this handler replaces libjpeg's own.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(cinfo);
}

// Inputs and results of one RunDecode call. The same job serves the header pass and then the full
// pass.
struct TDecodeJob {
    const unsigned char* Data;
    unsigned long Size;
    // Output is scaled to 1/Denominator; DecodeJPEG passes only 1, 2, 4 or 8.
    int Denominator;
    bool HeaderOnly;
    // Filled by the decoder:
    int Width, Height;
    // The output rows, provided for the second pass.
    unsigned char* Rows;
    // Bytes from one output row to the next in Rows.
    long Stride;
    // Nonzero for CMYK or YCCK sources; rows then hold four bytes per pixel instead of three.
    int CMYK;
    // libjpeg's saw_Adobe_marker. DecodeJPEG uses the CMYK samples as they are when this is set,
    // and inverts them otherwise.
    int Inverted;
};

// Passed to libjpeg as max_memory_to_use: 512 MiB.
constexpr long kMaxMemory = 512L << 20;

// Returns 0 on success. Runs the whole libjpeg session inside one frame.
int RunDecode(TDecodeJob* job, TJpegError* err) {
    // Declared before setjmp so that the error branch can destroy it.
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err->Manager);
    err->Manager.error_exit = JpegErrorExit;
    err->Manager.emit_message = JpegEmitMessage;
    err->Message[0] = 0;
    // Nonzero only when JpegErrorExit jumps back. Any libjpeg failure after this point lands here.
    if (setjmp(err->Jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxMemory;
    jpeg_mem_src(&cinfo, job->Data, job->Size);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(job->Denominator);
    job->CMYK = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    job->Inverted = cinfo.saw_Adobe_marker;
    // CMYK sources stay CMYK and are converted afterwards. All others ask libjpeg for BGR byte
    // order, which the TDIB rows take by memcpy.
    cinfo.out_color_space = job->CMYK ? JCS_CMYK : JCS_EXT_BGR;
    // Applies scale_denom; for example, 1000 x 600 at denominator 4 gives 250 x 150.
    jpeg_calc_output_dimensions(&cinfo);
    job->Width = int(cinfo.output_width);
    job->Height = int(cinfo.output_height);
    if (job->HeaderOnly) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_start_decompress(&cinfo);
    // Rows was sized from the header pass, so a different size from start_decompress is treated as
    // a failure instead of overrunning the buffer.
    if (int(cinfo.output_width) != job->Width || int(cinfo.output_height) != job->Height) {
        jpeg_destroy_decompress(&cinfo);
        return 1;
    }
    // Reads one scanline at a time into Rows, at Stride times the scanline number.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = job->Rows + job->Stride * long(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 0;
}

struct TEncodeJob {
    const unsigned char* Rows; // BGR, top-down
    long Stride;
    int Width, Height, Quality;
    // Set by jpeg_mem_dest. The caller frees it whether or not encoding succeeded.
    unsigned char* Out; // malloc'ed by libjpeg
    unsigned long OutSize;
};

// Same setjmp pattern as RunDecode, but only error_exit is replaced here.
int RunEncode(TEncodeJob* job, TJpegError* err) {
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&err->Manager);
    err->Manager.error_exit = JpegErrorExit;
    if (setjmp(err->Jump)) {
        jpeg_destroy_compress(&cinfo);
        return 1;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job->Out, &job->OutSize);
    cinfo.image_width = JDIMENSION(job->Width);
    cinfo.image_height = JDIMENSION(job->Height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    // jpeg_set_defaults must come after in_color_space and input_components, since the defaults it
    // picks depend on them.
    jpeg_set_defaults(&cinfo);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&cinfo, job->Quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const; compression only reads the rows.
        JSAMPROW row = const_cast<JSAMPROW>(job->Rows + job->Stride * long(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return 0;
}

[[noreturn]] void Fail() { throw EInvalidGraphic(QStringLiteral("JPEG イメージが不正です")); }

TDecodeJob Job(QByteArrayView data, int denominator, bool headerOnly) {
    // Data shorter than four bytes is rejected before libjpeg sees it.
    if (data.size() < 4) Fail();
    TDecodeJob job{};
    job.Data = reinterpret_cast<const unsigned char*>(data.data());
    job.Size = static_cast<unsigned long>(data.size());
    job.Denominator = denominator;
    job.HeaderOnly = headerOnly;
    return job;
}

} // namespace

TJPEGHeader ReadJPEGHeader(QByteArrayView data) {
    TDecodeJob job = Job(data, 1, true);
    TJpegError err;
    // A failed header or a zero or negative size makes the data invalid.
    if (RunDecode(&job, &err) != 0 || job.Width <= 0 || job.Height <= 0) Fail();
    return {job.Width, job.Height};
}

TDIB DecodeJPEG(QByteArrayView data, int denominator) {
    // Any other denominator decodes at full size.
    if (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8) denominator = 1;
    TDecodeJob job = Job(data, denominator, true);
    TJpegError err;
    if (RunDecode(&job, &err) != 0 || job.Width <= 0 || job.Height <= 0) Fail();
    // The claimed size against the data: even the most compact JPEG spends
    // some bits on every 8 x 8 block.
    const int64_t pixels = int64_t(job.Width) * job.Height * denominator * denominator;
    // pixels is the full-size pixel count (the scaled size times the denominator squared). It may
    // not exceed 4096 pixels per byte of data plus 1,048,576. For example, 1000 bytes allow
    // 5,144,576 pixels, so a header claiming 10000 x 10000 fails. The scaled output is also capped
    // at 2^28 pixels.
    if (pixels > 4096 * int64_t(data.size()) + (int64_t(1) << 20) ||
        int64_t(job.Width) * job.Height > (int64_t(1) << 28))
        Fail();
    const int components = job.CMYK ? 4 : 3;
    CheckPictureSize(job.Width, job.Height, components);
    // Three or four bytes per pixel, packed with no row padding.
    std::vector<unsigned char> rows(size_t(job.Width) * size_t(job.Height) * size_t(components));
    // The second pass reuses the job, with the size and flags from the header pass.
    job.HeaderOnly = false;
    job.Rows = rows.data();
    job.Stride = long(job.Width) * components;
    if (RunDecode(&job, &err) != 0) Fail();
    TDIB dib(job.Width, job.Height, 24);
    for (int y = 0; y < job.Height; ++y) {
        const unsigned char* src = rows.data() + job.Stride * y;
        uint8_t* dst = dib.ScanLine(y);
        // Non-CMYK rows are already BGR and copy straight over.
        if (!job.CMYK) {
            std::memcpy(dst, src, size_t(job.Width) * 3);
            continue;
        }
        for (int x = 0; x < job.Width; ++x) {
            int c = src[4 * x], m = src[4 * x + 1], yy = src[4 * x + 2], k = src[4 * x + 3];
            // Without an Adobe marker the samples are inverted first, so that in both cases 255
            // means no ink.
            if (!job.Inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            // Each channel is the remaining light of its ink times that of black. For example,
            // c=255, m=0, yy=255, k=255 gives blue 255, green 0, red 255: magenta.
            dst[3 * x] = uint8_t(yy * k / 255);
            dst[3 * x + 1] = uint8_t(m * k / 255);
            dst[3 * x + 2] = uint8_t(c * k / 255);
        }
    }
    return dib;
}

QByteArray EncodeJPEG(const TDIB& bitmap, int quality) {
    // An empty bitmap encodes to an empty array.
    if (bitmap.Empty()) return {};
    // Rows points into bgr, which outlives RunEncode.
    TDIB bgr = bitmap.To24Bit();
    TEncodeJob job{};
    job.Rows = bgr.ScanLine(0);
    job.Stride = long(bgr.Stride());
    job.Width = bgr.Width();
    job.Height = bgr.Height();
    // Quality is clamped to 1..100 before it reaches libjpeg.
    job.Quality = std::clamp(quality, 1, 100);
    TJpegError err;
    const int status = RunEncode(&job, &err);
    QByteArray out;
    // Copied before the free below, which releases libjpeg's buffer.
    if (status == 0) out = QByteArray(reinterpret_cast<const char*>(job.Out), qsizetype(job.OutSize));
    // Freed on both paths. The zeroed job leaves Out null if libjpeg never allocated it.
    std::free(job.Out);
    if (status != 0) throw EInvalidGraphicOperation(QStringLiteral("JPEG イメージを作成できません"));
    return out;
}

} // namespace vellum
