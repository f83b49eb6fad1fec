/*
 * Wraps zlib deflate and inflate around TStreams. Compressed data starts with a fixed header,
 * followed by the uncompressed length as a 32-bit value that IsCompressed reads back as
 * little-endian, followed by one zlib stream. IsCompressed only peeks: it leaves the stream after
 * the length on success and rewinds it otherwise, so the caller reads either form from the same
 * position. DecompressTo checks the claimed length against the bytes available and against what
 * actually inflates. Failures are thrown as EZCompressionError or EZDecompressionError with
 * messages from ZMessage or ZDamaged.
 */
#include "core/CompressedStream.h"

#include "base/Exceptions.h"

#include <QFile>
#include <QScopeGuard>

#include <zlib.h>

#include <cstring>
#include <vector>

namespace vellum {
namespace {

// The literal's terminator is never written or compared; only kCompressHeaderSize bytes are.
const char kHeader[kCompressHeaderSize + 1] = "ZLIBCompress\x1A";
// The size of every read and write buffer, in both directions.
constexpr int64_t kChunk = 64 * 1024;
// Deflate never packs more than 1032 bytes into one; anything claiming more is not real.
constexpr int64_t kMaxRatio = 1032;

// zlib's own texts are English: its codes name the reason instead.
QString ZMessage(const z_stream&, int code) {
    // The message depends on the code alone; any code not listed counts as damaged data.
    switch (code) {
    case Z_MEM_ERROR:
        return QStringLiteral("圧縮データを展開するメモリが足りません");
    case Z_BUF_ERROR:
        return QStringLiteral("圧縮データが途中で終わっています");
    case Z_STREAM_ERROR:
    case Z_VERSION_ERROR:
        return QStringLiteral("圧縮処理でエラーが発生しました");
    default:
        return QStringLiteral("圧縮データが壊れています");
    }
}
QString ZDamaged(const QString& detail) {
    return QStringLiteral("圧縮データが壊れています (%1)").arg(detail);
}

} // namespace

// Reads the header plus 4 length bytes in one go; a short read or a header mismatch rewinds and
// leaves length untouched.
bool IsCompressed(TStream& stream, int32_t& length) {
    const int64_t pos = stream.Position();
    char head[kCompressHeaderSize + 4];
    if (stream.Read(head, sizeof head) == int64_t(sizeof head) &&
        std::memcmp(head, kHeader, kCompressHeaderSize) == 0) {
        // A stored value above INT32_MAX turns negative here, and DecompressTo refuses it.
        length = int32_t(GetLE32(head + kCompressHeaderSize));
        return true;
    }
    stream.SetPosition(pos);
    return false;
}

void CompressTo(TStream& source, TStream& dest, int level) {
    // Only the bytes from the current source position onward are compressed; the limit exists
    // because the header stores the length as int32.
    const int64_t length = source.Remaining();
    if (length > INT32_MAX) throw EZCompressionError(QStringLiteral("データが大きすぎて圧縮できません"));
    dest.WriteBuffer(kHeader, kCompressHeaderSize);
    WriteI32(dest, int32_t(length));
    z_stream z{};
    int rc = deflateInit(&z, level);
    if (rc != Z_OK) throw EZCompressionError(ZMessage(z, rc));
    // The +1 keeps the input buffer non-empty when the source is empty.
    std::vector<unsigned char> in(static_cast<size_t>(std::min(length, kChunk)) + 1),
        out(static_cast<size_t>(kChunk));
    int64_t left = length;
    // Set up only after deflateInit succeeded, so deflateEnd runs exactly once, even when a read
    // or write throws.
    const auto end = qScopeGuard([&z] { deflateEnd(&z); });
    // The do-while runs at least once, so an empty source still gets Z_FINISH and a complete empty
    // zlib stream. A 150 KiB source goes in chunks of 64, 64 and 22 KiB, and only the last chunk
    // finishes.
    do {
        const int64_t n = std::min(left, kChunk);
        source.ReadBuffer(in.data(), n);
        left -= n;
        z.next_in = in.data();
        z.avail_in = uInt(n);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled output buffer means deflate may have more to give, so the loop
        // repeats until it leaves room.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) throw EZCompressionError(ZMessage(z, rc));
            dest.WriteBuffer(out.data(), int64_t(out.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (left > 0);
}

void DecompressTo(TStream& source, TStream& dest, int32_t length) {
    if (length < 0) throw EZDecompressionError(ZDamaged(QStringLiteral("長さが負の値です")));
    const int64_t available = source.Remaining();
    // Checked before inflating, so an absurd header is refused without reading the body.
    if (int64_t(length) > available * kMaxRatio)
        throw EZDecompressionError(ZDamaged(QStringLiteral("示された長さに足りません")));
    z_stream z{};
    int rc = inflateInit(&z);
    if (rc != Z_OK) throw EZDecompressionError(ZMessage(z, rc));
    std::vector<unsigned char> in(static_cast<size_t>(kChunk)), out(static_cast<size_t>(kChunk));
    int64_t written = 0;
    {
        const auto end = qScopeGuard([&z] { inflateEnd(&z); });
        rc = Z_OK;
        while (rc != Z_STREAM_END) {
            // Refills only once zlib has used all input; Read may return less than a full chunk.
            if (z.avail_in == 0) {
                const int64_t n = source.Read(in.data(), kChunk);
                if (n <= 0) throw EZDecompressionError(ZDamaged(QStringLiteral("途中で終わっています")));
                z.next_in = in.data();
                z.avail_in = uInt(n);
            }
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END) {
                // The next pass reads more input; if the source has nothing left, the check above
                // throws.
                if (rc == Z_BUF_ERROR && z.avail_in == 0) continue; // needs more input
                // No dictionary is ever supplied, so a request for one is reported as damaged
                // data.
                throw EZDecompressionError(ZMessage(z, rc == Z_NEED_DICT ? Z_DATA_ERROR : rc));
            }
            const int64_t n = int64_t(out.size() - z.avail_out);
            // Checked before writing, so dest never receives more than the claimed length.
            if (written + n > length)
                throw EZDecompressionError(ZDamaged(QStringLiteral("示された長さより長くなっています")));
            dest.WriteBuffer(out.data(), n);
            written += n;
        }
        // Give back what was read past the end of the zlib stream.
        source.Seek(-int64_t(z.avail_in), TSeekOrigin::soCurrent);
    }
    // The stream ended cleanly but produced fewer bytes than the header claimed.
    if (written != length)
        throw EZDecompressionError(ZDamaged(QStringLiteral("示された長さより短くなっています")));
}

// Only the header is examined; the file is closed again on return.
bool IsCompressedFile(const QString& fileName) {
    TFileStream file(fileName, fmOpenRead);
    int32_t length = 0;
    return IsCompressed(file, length);
}

// A file without the header is left alone, and destFile is not created.
void DecompressFile(const QString& sourceFile, const QString& destFile) {
    TFileStream source(sourceFile, fmOpenRead);
    int32_t length = 0;
    if (!IsCompressed(source, length)) return;
    // Declared first: a half-written file is removed once it is closed.
    auto removeDest = qScopeGuard([&destFile] { QFile::remove(destFile); });
    TFileStream dest(destFile, fmCreate);
    DecompressTo(source, dest, length);
    // Reached only after a complete decompression, so the finished file is kept.
    removeDest.dismiss();
}

} // namespace vellum
