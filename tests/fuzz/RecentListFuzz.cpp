// Merging a use into any bytes either refuses them or gives a list that
// takes a second use of the same file into the same one bookmark.
#include "appgui/RecentlyUsed.h"

#include <QDomDocument>

#include <cstdint>
#include <cstdlib>

namespace {

int BookmarksOf(const QByteArray& list, const QString& href) {
    QDomDocument doc;
    if (!doc.setContent(list, false)) std::abort();
    int count = 0;
    for (QDomElement b = doc.documentElement().firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
        if (b.attribute(QStringLiteral("href")) == href) ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const vellum::RecentlyUsed::TUse use{QStringLiteral("/tmp/card.xv4"),
                                         QStringLiteral("application/x-vellum4"), QStringLiteral("vellum4"),
                                         QStringLiteral("vellum4 %u"),
                                         QDateTime::fromSecsSinceEpoch(0, Qt::UTC)};
    const QByteArray once = vellum::RecentlyUsed::Merged(bytes, use);
    if (once.isEmpty()) return 0;
    const QByteArray twice = vellum::RecentlyUsed::Merged(once, use);
    const QString href = QStringLiteral("file:///tmp/card.xv4");
    if (twice.isEmpty() || BookmarksOf(twice, href) != BookmarksOf(once, href)) std::abort();
    return 0;
}
