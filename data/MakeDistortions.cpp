// Writes the shipped distortion pattern library from its text table:
//   vellum-make-distortions distortions.txt vellum4.cdd
#include "base/Guid.h"
#include "objects/CDDFile.h"
#include "objects/CoonsDistortion.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace vellum;

namespace {

// Message form "NAME (line N): what"; errors in the table's syntax use the name "table".
[[noreturn]] void Fail(const QString& name, int line, const QString& what) {
    throw std::runtime_error(QStringLiteral("%1 (line %2): %3").arg(name).arg(line).arg(what).toStdString());
}

// A std::map, so when a key repeats within a pattern the last value wins.
struct TPattern {
    QString Name;
    int Line = 0;
    std::map<QString, QString> Values;
};

// Only lines starting with '#' are comments, and the name inside brackets is not trimmed; a key =
// value line before any header fails.
std::vector<TPattern> Parse(const QString& text) {
    std::vector<TPattern> patterns;
    int lineNo = 0;
    for (QString line : text.split(u'\n')) {
        ++lineNo;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            patterns.push_back({line.mid(1, line.size() - 2), lineNo, {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || patterns.empty())
            Fail(QStringLiteral("table"), lineNo, QStringLiteral("expected key = value"));
        patterns.back().Values[line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return patterns;
}

// Indexed by the edge values ceTop through ceLeft, in the order the loops below run.
const char* const kEdgeKeys[4] = {"top", "right", "bottom", "left"};

// Points are separated by spaces, and each edge needs at least its two end points; a missing edge
// key fails with the pattern's header line.
QStringList EdgePoints(const TPattern& p, int edge) {
    const QString key = QString::fromLatin1(kEdgeKeys[edge]);
    const auto it = p.Values.find(key);
    if (it == p.Values.end()) Fail(p.Name, p.Line, QStringLiteral("missing \"%1\"").arg(key));
    const QStringList points = it->second.split(u' ', Qt::SkipEmptyParts);
    if (points.size() < 2) Fail(p.Name, p.Line, QStringLiteral("%1 needs two points").arg(key));
    return points;
}

// The edge sharing an edge's first or last point.
int Partner(int edge, bool first) {
    switch (edge) {
    case ceTop:
        return first ? ceLeft : ceRight;
    case ceRight:
        return first ? ceTop : ceBottom;
    case ceBottom:
        return first ? ceLeft : ceRight;
    default:
        return first ? ceTop : ceBottom;
    }
}

void SetPattern(TCoonsDistortion& d, const TPattern& p) {
    // The point counts of all four edges are set before any point is written.
    for (int edge = ceTop; edge <= ceLeft; ++edge) d.SetEdgeCount(edge, int(EdgePoints(p, edge).size()));
    // done[e] marks an edge whose points are all written, so a corner is checked only against an
    // edge handled earlier.
    bool done[4] = {};
    for (int edge = ceTop; edge <= ceLeft; ++edge) {
        const QStringList points = EdgePoints(p, edge);
        for (int i = 0; i < points.size(); ++i) {
            QString text = points[i];
            // A trailing '*' marks a smooth point, as in "10,20*".
            const bool smooth = text.endsWith(u'*');
            if (smooth) text.chop(1);
            const QStringList xy = text.split(u',');
            bool okX = false, okY = false;
            // value() returns an empty string for a missing part, so "10" fails the conversion and
            // is reported as a bad point.
            const double x = xy.value(0).toDouble(&okX), y = xy.value(1).toDouble(&okY);
            if (xy.size() != 2 || !okX || !okY)
                Fail(p.Name, p.Line, QStringLiteral("bad point \"%1\"").arg(points[i]));
            // A corner an earlier edge has set must come out the same here.
            for (const bool first : {true, false}) {
                if (i != (first ? 0 : points.size() - 1) || !done[Partner(edge, first)]) continue;
                const TCoonsPoint held = d.GetEdgePoint(edge, i);
                // Coordinates are compared exactly, so "0,0" and "0.0,0" agree but "0,0.001" does
                // not.
                if (held.X != x || held.Y != y)
                    Fail(p.Name, p.Line,
                         QStringLiteral("%1 disagrees at a corner")
                             .arg(QString::fromLatin1(kEdgeKeys[edge])));
            }
            d.SetEdgePoint(edge, i, {x, y});
            d.SetEdgeSmooth(edge, i, smooth);
        }
        done[edge] = true;
    }
}

} // namespace

// Unlike the other generators, this one prints its own usage and error lines and catches only
// std::exception.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s distortions.txt output.cdd\n", argv[0]);
        return 2;
    }
    try {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the table");
        std::vector<std::unique_ptr<TCoonsDistortion>> owned;
        std::vector<const TCoonsDistortion*> patterns;
        for (const TPattern& p : Parse(QString::fromUtf8(file.readAll()))) {
            auto d = std::make_unique<TCoonsDistortion>();
            // A missing guid key passes an empty string, which the check below reports the same
            // way as a malformed one.
            const std::optional<TGUID> guid = TGUID::FromString(
                p.Values.count(QStringLiteral("guid")) ? p.Values.at(QStringLiteral("guid")) : QString());
            if (!guid) Fail(p.Name, p.Line, QStringLiteral("missing or bad guid"));
            // Each guid is compared with those of every earlier pattern, so a repeat fails at its
            // second occurrence.
            for (const TCoonsDistortion* earlier : patterns)
                if (earlier->Guid() == *guid) Fail(p.Name, p.Line, QStringLiteral("guid used twice"));
            d->SetGuid(*guid);
            SetPattern(*d, p);
            // patterns holds plain pointers for WriteCDDFile, while owned keeps the objects alive
            // until the write.
            patterns.push_back(d.get());
            owned.push_back(std::move(d));
        }
        // A table with only comments or blank lines fails rather than writing an empty library.
        if (patterns.empty()) throw std::runtime_error("the table holds no pattern");
        WriteCDDFile(QString::fromLocal8Bit(argv[2]), patterns);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vellum-make-distortions: %s\n", e.what());
        return 1;
    }
    return 0;
}
