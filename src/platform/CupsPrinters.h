#pragma once
// What CUPS tells about its queues beyond what the toolkit shows.

#include <QString>

namespace vellum {

// Where the queue sends its jobs; empty when CUPS does not know the queue.
QString CupsDeviceUri(const QString& printer);

} // namespace vellum
