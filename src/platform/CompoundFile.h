#pragma once
// The compound file binary format: a whole file read into a tree of
// TCompoundNode and a tree written out as a version 3 file.
//
// Reading accepts versions 3 and 4 and any tree shape; every sector index,
// chain, count and size is checked before use, and a damaged file raises
// ECompoundFile naming what failed (never a partial tree). Writing is
// deterministic: the same tree always gives the same bytes.

#include "platform/CompoundLayout.h"
#include "platform/CompoundNode.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

namespace vellum {

// The tree of a file image; the root node stands for the root entry. With a
// layout, also where its streams lie (for AppendCompoundFile).
std::shared_ptr<TCompoundNode> ReadCompoundFile(QByteArrayView image, TCompoundLayout* layout = nullptr);
// The version 3 file image of a tree, and with a layout where its streams lie.
QByteArray WriteCompoundFile(const TCompoundNode& root, TCompoundLayout* layout = nullptr);

// Reads a file; a missing file raises EOleSysError (STG_E_FILENOTFOUND).
std::shared_ptr<TCompoundNode> LoadCompoundFile(const QString& fileName, TCompoundLayout* layout = nullptr);
// Writes the file whole through WriteFileAtomically: the target is untouched
// when anything fails.
// A new file gets newFileMode (see WriteFileAtomically).
void SaveCompoundFile(const TCompoundNode& root, const QString& fileName, int newFileMode = -1,
                      TCompoundLayout* layout = nullptr);

// Brings the file that layout describes up to the tree by appending only the
// streams that changed, then the tables, and last switching the header over
// to them: a kill at any moment leaves the previous state readable, and one
// changed stream costs its own bytes instead of the whole file. Returns false,
// writing nothing, when the file is not as the layout says (gone, replaced,
// not writable) or holds more dead sectors than live ones: the caller then
// saves whole. Raises EFileWriteError when a write fails.
bool AppendCompoundFile(const TCompoundNode& root, const QString& fileName, TCompoundLayout& layout);

} // namespace vellum
