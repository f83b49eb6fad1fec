/*
 * Reads and writes one stream node's bytes through a cursor of its own. Writes are refused unless
 * the stream was opened writable, and each successful change is reported through the onChange
 * callback.
 */
#include "platform/CompoundStream.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace vellum {

TCompoundStream::TCompoundStream(std::shared_ptr<TCompoundNode> node, bool writable,
                                 std::function<void()> onChange)
    : FNode(std::move(node)), FWritable(writable), FOnChange(std::move(onChange)) {}

void TCompoundStream::CheckWritable() const {
    if (!FWritable)
        throw EOleSysError(QStringLiteral("ストリームは読み込み専用で開かれています"), stg::kAccessDenied);
}

int64_t TCompoundStream::Read(void* buffer, int64_t count) {
    const QByteArray& data = FNode->Data();
    // A position past the end, which Seek allows, reads nothing.
    if (count <= 0 || FPosition >= data.size()) return 0;
    const int64_t n = std::min<int64_t>(count, data.size() - FPosition);
    std::memcpy(buffer, data.constData() + FPosition, size_t(n));
    FPosition += n;
    return n;
}

int64_t TCompoundStream::Write(const void* buffer, int64_t count) {
    // A zero-length write returns before the writable check, so it succeeds even on a read-only
    // stream.
    if (count <= 0) return 0;
    CheckWritable();
    QByteArray& data = FNode->Data();
    // Writing beyond the end zero-fills the gap: at position 10 in a 4-byte stream, writing 2
    // bytes gives 12 bytes, with bytes 4 to 9 zero.
    const int64_t end = FPosition + count;
    if (end > int64_t(INT32_MAX))
        throw EOleSysError(QStringLiteral("ストリームが大きくなりすぎます"), stg::kMediumFull);
    if (end > data.size()) data.resize(qsizetype(end), '\0');
    std::memcpy(data.data() + FPosition, buffer, size_t(count));
    FPosition = end;
    if (FOnChange) FOnChange();
    return count;
}

int64_t TCompoundStream::Seek(int64_t offset, TSeekOrigin origin) {
    const int64_t base = origin == TSeekOrigin::soBeginning ? 0
                         : origin == TSeekOrigin::soCurrent ? FPosition
                                                            : int64_t(FNode->Data().size());
    // A negative result clamps to 0; a position past the end is kept as it is.
    FPosition = std::max<int64_t>(0, base + offset);
    return FPosition;
}

// The cursor is left where it was, even when it ends up past the new end.
void TCompoundStream::SetSize(int64_t newSize) {
    CheckWritable();
    if (newSize < 0 || newSize > int64_t(INT32_MAX))
        throw EOleSysError(QStringLiteral("ストリームのサイズが範囲外です"), stg::kMediumFull);
    FNode->Data().resize(qsizetype(newSize), '\0');
    if (FOnChange) FOnChange();
}

} // namespace vellum
