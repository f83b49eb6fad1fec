#pragma once
// A warp of the unit square given by four boundary curves, applied to points
// as a bilinearly blended Coons patch from a source to a destination rectangle.

#include "base/Guid.h"
#include "base/Numerics.h"
#include "core/Transformer.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vellum {

class TStroke;

enum TCoonsEdge { ceTop = 0, ceRight, ceBottom, ceLeft };

// Normalised unit-square coordinates, y downwards.
struct TCoonsPoint {
    long double X = 0, Y = 0;
    friend bool operator==(const TCoonsPoint&, const TCoonsPoint&) = default;
};

class TCoonsDistortion : public TTransformer {
    VELLUM_CLASS(TCoonsDistortion)

public:
    TCoonsDistortion();

    const TGUID& Guid() const { return FGuid; }
    void SetGuid(const TGUID& guid) { FGuid = guid; }

    // Edges out of range count 0 points; indexes out of range read as (0, 0).
    int EdgeCount(int edge) const;
    // Ignored for n < 0 and the current count; otherwise all flags clear.
    void SetEdgeCount(int edge, int n);
    // Indexes past either end continue on the neighbouring edge.
    TCoonsPoint GetEdgePoint(int edge, int i) const;
    // A shared corner is copied to the neighbouring edge too.
    void SetEdgePoint(int edge, int i, TCoonsPoint p);
    bool EdgeSmooth(int edge, int i) const;
    void SetEdgeSmooth(int edge, int i, bool smooth);

    void Reset();
    const TRect& SourceRect() const { return FSource.Rect; }
    void SetSourceRect(const TRect& rect);
    const TRect& DestRect() const { return FDest.Rect; }
    void SetDestRect(const TRect& rect);

    bool IsIdentity() const;
    bool IsActive() const;
    // Moves the shape towards the plain square: 100 keeps it, 0 gives the square.
    void ApplyRatio(int percent);

    // Thread-safe for concurrent callers: the lazy preparation is locked.
    void TransformPoint(TPoint& p) const override;
    void TransformStroke(TStroke& stroke) const;

    void Assign(const TPersistent* source) override;

    // The "Data" blob: GUID, four int32 counts, extended x/y pairs, flag bytes.
    QByteArray Data() const;
    // A damaged blob leaves the identity with the GUID unchanged; never throws.
    void SetData(const QByteArray& blob);
    // Whether SetData would take the blob as it is.
    static bool IsValidData(const QByteArray& blob);

private:
    struct TEdge {
        std::vector<TCoonsPoint> Points;
        std::vector<long double> Params;
        std::vector<uint8_t> Smooth;
    };
    struct TExtent {
        TRect Rect;
        long double Width = 0, Height = 0, RWidth = 0, RHeight = 0;
    };
    static TExtent MakeExtent(const TRect& rect);
    void Prepare() const;
    // A point of the boundary walked past an edge's end, with its parameter on that edge.
    bool Neighbour(int edge, int i, TCoonsPoint& p, long double& t) const;
    TCoonsPoint Evaluate(int edge, long double t) const;

    TGUID FGuid;
    std::array<TEdge, 4> FEdges;
    TExtent FSource;
    TExtent FDest;
    mutable bool FDirty = true;
    mutable std::array<TCoonsPoint, 4> FCorners{};
    bool FLinking = false;
    mutable std::mutex FPrepareLock;
};

} // namespace vellum
