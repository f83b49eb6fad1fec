#pragma once
// The one place where the reasons the system gives (errno values, Qt's file
// errors) become the Japanese words users read; the system's own texts are
// English and never reach a message.

#include <QFileDevice>
#include <QString>

namespace vellum {

QString ErrnoReason(int error);
QString FileErrorReason(QFileDevice::FileError error);
// Why an operation on file just failed: errno as the system left it, else Qt's kind of error.
QString FileFailureReason(const QFileDevice& file);

} // namespace vellum
