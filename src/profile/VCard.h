#pragma once
// vCards (3.0 and 4.0, UTF-8) of profiles: the writer behind the export and
// the contact QR codes, a MeCard of a profile, and the reader behind the
// import. Properties the profile has no field for are skipped and counted.

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace vellum {

class TProfileInfo2;

enum class TVCardVersion { v30, v40 };

struct TVCardWriteOptions {
    TVCardVersion Version = TVCardVersion::v30;
    // Lines longer than 75 bytes folded, as files want; a QR code keeps them whole.
    bool Fold = true;
    // The face photo embedded.
    bool Photo = true;
};

// One card, CR LF line ends; empty fields are left out.
QByteArray ProfileToVCard(const TProfileInfo2& profile, const TVCardWriteOptions& options = {});
// The docomo contact form (MECARD:...;;), with the company and title.
QString ProfileToMeCard(const TProfileInfo2& profile);

struct TVCardReadResult {
    std::vector<std::unique_ptr<TProfileInfo2>> Profiles;
    // Properties read into no field (unknown names, a second value for a
    // field already filled, pictures that do not decode).
    int Ignored = 0;
    // BEGIN without END, or lines outside any card.
    int Damaged = 0;
};

// Every card of the bytes; never raises for damaged text.
TVCardReadResult ReadVCards(const QByteArray& bytes);

} // namespace vellum
