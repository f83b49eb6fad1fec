#pragma once
// The desktop's shared list of recently used files: the XBEL bookmark file
// $XDG_DATA_HOME/recently-used.xbel that file choosers and desktop shells
// show. Other programs write the same file, so it is merged into, never
// replaced by a list of our own.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vellum::RecentlyUsed {

// What one use of a file records.
struct TUse {
    QString FileName;
    QString MimeType;
    // The program's name in the list and the command that opens the file ("vellum4 %u").
    QString AppName;
    QString Exec;
    QDateTime When;
};

// A list larger than this is left alone rather than read whole.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;

// $XDG_DATA_HOME/recently-used.xbel.
QString ListFileName();

// The list after use: its bookmark of the file gets the new times and one
// more use by the program (the bookmark and the program's entry are made
// when missing); everything else stays as it was. Empty existing bytes
// start a new list. Empty result: the bytes are not an XBEL list, so the
// caller must not write.
QByteArray Merged(const QByteArray& existing, const TUse& use);

// Records the use in listFile (default ListFileName()), written whole by an
// atomic replace. False when the list could not be read, is not an XBEL
// list, is too large or could not be written; it is then left as it was.
bool Add(const TUse& use, const QString& listFile = QString());

} // namespace vellum::RecentlyUsed
