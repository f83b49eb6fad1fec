// The small text and settings files the program reads from disk: the
// settings store, the batch field layout "LAYOUT.DAT", the catalogue's
// printer rules (INI text) and the component viewer's dump of a document
// file. The first byte picks the reader; none may crash, hang or allocate
// what the bytes merely claim.
#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "commands/DocumentDump.h"
#include "commands/FieldLayout.h"
#include "platform/RegistryStore.h"
#include "print/IniText.h"
#include "print/PaperPrintSetting.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>
#include <functional>

using namespace vellum;

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir folder;
    return folder;
}

QString Written(const QString& name, const QByteArray& bytes) {
    const QString file = Folder().filePath(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
    return file;
}

// Every key and value, depth first: the store reads lazily.
void Walk(TRegistryStore& store, const QString& key, int depth) {
    if (depth > 8) return;
    for (const QString& name : store.ValueNames(key)) (void)store.ReadValue(key, name);
    for (const QString& sub : store.KeyNames(key))
        Walk(store, key.isEmpty() ? sub : key + u'\\' + sub, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 4) {
        case 0: {
            TRegistryStore store(Written(QStringLiteral("settings.reg"), bytes));
            store.SetReadOnly(true);
            Walk(store, QString(), 0);
            break;
        }
        case 1: {
            TFieldLayout layout;
            // The layout folder it names is listed only when a batch is made: not here.
            if (layout.Load(Written(QStringLiteral("LAYOUT.DAT"), bytes)))
                for (int group = 0; group < TFieldLayout::GroupCount; ++group) (void)layout.Fields(group);
            (void)layout.Usable();
            break;
        }
        case 2: {
            const QString text = cp932::Decode(bytes);
            const TIniText ini(text);
            (void)ini.ReadString(QStringLiteral("Canon"), QStringLiteral("Off"));
            const TPaperPrintSetting rules(text);
            (void)rules.CanonOff;
            break;
        }
        default: {
            QString dumped;
            QTextStream out(&dumped);
            DumpDocumentFile(Written(QStringLiteral("dump.xv4"), bytes), out);
            break;
        }
        }
    } catch (const Exception&) {
    }
    return 0;
}
