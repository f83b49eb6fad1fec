#pragma once
// An INI text read as the system's profile functions read a file: sections
// and keys without regard to case, the first of equal keys wins, values
// trimmed and stripped of one pair of enclosing quotes.

#include <QHash>
#include <QString>

#include <optional>

namespace vellum {

class TIniText {
public:
    explicit TIniText(const QString& text);
    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;

private:
    // Keyed by lower-case section, then lower-case key.
    QHash<QString, QHash<QString, QString>> FSections;
};

} // namespace vellum
