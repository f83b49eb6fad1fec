// Any bytes from the update server either read as updater information or are
// refused; a read one has a date that is 0 or a real day, and the update's
// address joins without a crash. The line-2 rules run on every line too.
#include "update/UpdaterInfo.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto info = vellum::ParseUpdaterInfo(bytes)) {
        if (!std::isfinite(info->Date) || info->Date < 0) std::abort();
        (void)vellum::JoinUpdateUrl(QStringLiteral("http://h/a/b.vup"), info->FileName);
    }
    for (const QByteArray& line : bytes.split('\n')) {
        (void)vellum::SplitCommaText(line);
        const double date = vellum::ReadUpdateDate(line);
        if (!std::isfinite(date) || date < 0) std::abort();
    }
    return 0;
}
