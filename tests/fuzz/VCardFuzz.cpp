// Any bytes read as vCards: the reader never runs away, and every profile it
// gives, written as a vCard and read again, is stable after one round.
#include "profile/ProfileInfo2.h"
#include "profile/VCard.h"

#include <cstdint>
#include <cstdlib>

using namespace vellum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TVCardReadResult read =
        ReadVCards(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const auto& profile : read.Profiles) {
        const TVCardReadResult once = ReadVCards(ProfileToVCard(*profile));
        if (once.Profiles.size() != 1) std::abort();
        const TVCardReadResult twice = ReadVCards(ProfileToVCard(*once.Profiles[0]));
        if (twice.Profiles.size() != 1 || twice.Profiles[0]->Values() != once.Profiles[0]->Values())
            std::abort();
    }
    return 0;
}
