#pragma once
// Windows metafiles, enhanced (EMF) and older (WMF, with or without the
// placeable header), played through our own canvas: shapes stay vector on
// PDF and printers and are smoothed on anti-aliased targets. Every record's
// sizes and counts are checked against the bytes before they are used; a
// record that does not fit ends the play, unknown records are skipped.

#include "platform/Canvas.h"

#include <QByteArrayView>
#include <QRectF>

namespace vellum {

enum class TMetafileKind { mkNone, mkEnhanced, mkPlaceable, mkStandard };

struct TMetafileInfo {
    TMetafileKind Kind = TMetafileKind::mkNone;
    // The picture's nominal size at 96 dots per inch.
    int Width = 0;
    int Height = 0;
};

// The kind and size from the header; mkNone when the bytes are no metafile.
TMetafileInfo ReadMetafileInfo(QByteArrayView data);

// Plays the metafile stretched over the logical rectangle. The canvas's
// state is the same afterwards. False when the bytes are no metafile or a
// record was damaged (what came before it is drawn).
bool PlayMetafile(TCanvas& canvas, const TRect& dest, QByteArrayView data);

} // namespace vellum
