// Any bytes as a template library index: it loads, and every genre, sub-genre
// and folder of each section it names can be asked for without a fault.
#include "document/TemplateList.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace vellum;

namespace {

QString FileName() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("Template.dat"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = FileName();
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    TTemplateIndex index;
    if (!index.Load(name)) std::abort();
    for (const QString& purpose : {QStringLiteral("Meishi"), QStringLiteral("meishi"), QStringLiteral("")}) {
        if (!index.SelectPurpose(purpose)) continue;
        for (const bool landscape : {true, false})
            for (const QString& genre : index.Genres(landscape))
                for (const QString& sub : index.SubGenres(genre, landscape))
                    (void)index.Folder(genre, sub, landscape);
    }
    return 0;
}
