#pragma once
// The read-only library of distortion patterns: a compound file whose name
// list "CoonsDistortionData\NameList" orders streams holding one pattern each.

#include "base/Component.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace vellum {

class TCoonsDistortion;

class TCDDFile : public TComponent {
    VELLUM_CLASS(TCDDFile)

public:
    explicit TCDDFile(TComponent* owner = nullptr);
    ~TCDDFile() override;

    // Closes any open library first; raises an EOleSysError naming the file
    // when it cannot be read. A damaged entry loads as the identity.
    void Open(const QString& fileName);
    void Close();
    bool IsOpen() const { return FOpen; }
    const QString& FileName() const { return FFileName; }

    int Count() const { return int(FEntries.size()); }
    // Raises EListError for an index outside the library.
    void Load(TCoonsDistortion& distortion, int i) const;
    // The first entry with the distortion's GUID; -1 for none and for the identity.
    int IndexOf(const TCoonsDistortion& distortion) const;

private:
    QString FFileName;
    bool FOpen = false;
    std::vector<QByteArray> FEntries;
};

// Writes a library of the patterns in order, replacing the file.
void WriteCDDFile(const QString& fileName, const std::vector<const TCoonsDistortion*>& patterns);

} // namespace vellum
