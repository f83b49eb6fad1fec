#pragma once
// What a job on a CUPS queue takes from a device mode.

#include "print/DeviceMode.h"

#include <QStringList>

namespace vellum {

// The options for the job: the source and quality the device mode names,
// then the driver's own settings, which win. Name and value alternate.
QStringList CupsJobOptions(const TmDeviceMode& mode);

} // namespace vellum
