#pragma once
// The text of any exception for a message: ours carry the user's text,
// others (the standard library's) their what().

#include "base/Exceptions.h"

namespace vellum {

inline QString MessageOf(const std::exception& error) {
    const auto* e = dynamic_cast<const Exception*>(&error);
    return e ? e->Message() : QString::fromUtf8(error.what());
}

} // namespace vellum
