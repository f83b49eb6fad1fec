/*
 * Records the use of a file in the desktop's shared recently-used list, an XBEL file in the user
 * data folder. Add reads the existing list and passes it to Merged. Merged parses it, updates or
 * creates the bookmark for the file and this program's application entry, and serialises the
 * result. Add then writes that back with mode 0600. A file that is too large, changed while being
 * read, unparseable, not XBEL, or fails to write makes Add return false.
 */
#include "appgui/RecentlyUsed.h"

#include "platform/AtomicFile.h"
#include "platform/SystemInfo.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <climits>

namespace vellum::RecentlyUsed {

namespace {

const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kOwner = QStringLiteral("http://freedesktop.org");

// Every stamp is converted to UTC and carries milliseconds, so all stamps share one form.
QString Stamp(const QDateTime& when) { return when.toUTC().toString(Qt::ISODateWithMs); }

// The first child element of parent named name whose attribute has value
// (any when attribute is empty), made at the end when there is none.
QDomElement Child(QDomDocument& doc, QDomElement parent, const QString& name,
                  const QString& attribute = QString(), const QString& value = QString()) {
    // Finds the first element with the name whose attribute has the value, or the first with the
    // name when the attribute is empty. If none matches, appends a new element carrying that
    // attribute.
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        if (attribute.isEmpty() || e.attribute(attribute) == value) return e;
    QDomElement made = doc.createElement(name);
    if (!attribute.isEmpty()) made.setAttribute(attribute, value);
    parent.appendChild(made);
    return made;
}

// GLib keeps the command shell-quoted and unquotes it when it reads the list.
QString ShellQuoted(const QString& text) {
    // Each ' becomes '\'' (close, escaped quote, reopen); for example, it's becomes 'it'\''s'.
    return u'\'' + QString(text).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

} // namespace

QString ListFileName() { return SystemInfo::UserDataFolder() + QStringLiteral("/recently-used.xbel"); }

QByteArray Merged(const QByteArray& existing, const TUse& use) {
    QDomDocument doc;
    // An empty or whitespace-only list starts a fresh document with an XML declaration and an xbel
    // root.
    if (existing.trimmed().isEmpty()) {
        doc.appendChild(
            doc.createProcessingInstruction(QStringLiteral("xml"),
                                            QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = doc.createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        doc.appendChild(root);
    } else if (existing.size() > kMaxListBytes || !doc.setContent(existing, false)) {
        return {};
    }
    QDomElement root = doc.documentElement();
    // A well-formed file whose root is not xbel is not rewritten.
    if (root.tagName() != QStringLiteral("xbel")) return {};
    // Prefixed names are kept as written, so the prefixes GLib uses must be declared.
    if (!root.hasAttribute(QStringLiteral("xmlns:bookmark")))
        root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
    if (!root.hasAttribute(QStringLiteral("xmlns:mime")))
        root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);

    // The URI is built from the absolute path and percent-encoded, so a relative name and its
    // absolute form find the same bookmark.
    const QString uri =
        QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(use.FileName).absoluteFilePath()).toEncoded());
    const QString now = Stamp(use.When);
    const QString href = QStringLiteral("href");
    QDomElement bookmark = Child(doc, root, QStringLiteral("bookmark"), href, uri);
    // "added" keeps the first recording; "modified" and "visited" are refreshed on every use.
    if (!bookmark.hasAttribute(QStringLiteral("added"))) bookmark.setAttribute(QStringLiteral("added"), now);
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);

    QDomElement info = Child(doc, bookmark, QStringLiteral("info"));
    // Only the metadata block with this owner is updated; blocks with other owners are left alone.
    QDomElement metadata = Child(doc, info, QStringLiteral("metadata"), QStringLiteral("owner"), kOwner);
    if (!use.MimeType.isEmpty())
        Child(doc, metadata, QStringLiteral("mime:mime-type"))
            .setAttribute(QStringLiteral("type"), use.MimeType);
    QDomElement apps = Child(doc, metadata, QStringLiteral("bookmark:applications"));
    QDomElement app =
        Child(doc, apps, QStringLiteral("bookmark:application"), QStringLiteral("name"), use.AppName);
    bool countOk = false;
    const int count = app.attribute(QStringLiteral("count")).toInt(&countOk);
    app.setAttribute(QStringLiteral("exec"), ShellQuoted(use.Exec));
    app.setAttribute(QStringLiteral("modified"), now);
    // A count that is missing, not a number or 0 or below becomes 1, and 4 becomes 5. At INT_MAX
    // the count restarts at 1 instead of overflowing.
    app.setAttribute(QStringLiteral("count"), countOk && count > 0 && count < INT_MAX ? count + 1 : 1);
    return doc.toByteArray(2);
}

bool Add(const TUse& use, const QString& listFile) {
    const QString fileName = listFile.isEmpty() ? ListFileName() : listFile;
    QByteArray existing;
    QFile file(fileName);
    if (file.exists()) {
        // The size is checked before reading, and at most kMaxListBytes + 1 bytes are read, so a
        // file that grew past the limit shows up in the comparison below.
        if (file.size() > kMaxListBytes || !file.open(QIODevice::ReadOnly)) return false;
        existing = file.read(kMaxListBytes + 1);
        file.close();
        // A list that vanished or grew in between is not ours to rewrite.
        if (existing.size() != QFileInfo(fileName).size()) return false;
    }
    const QByteArray merged = Merged(existing, use);
    if (merged.isEmpty()) return false;
    try {
        // Only EFileWriteError is turned into false; any other exception passes through to the
        // caller.
        WriteFileAtomically(fileName, merged, 0600);
    } catch (const EFileWriteError&) {
        return false;
    }
    return true;
}

} // namespace vellum::RecentlyUsed
