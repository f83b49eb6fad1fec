/*
 * Parses the text once into a hash of sections, each a hash of keys, both under lower-cased names.
 * Value and ReadString then look names up in any case without parsing again.
 */
#include "print/IniText.h"

#include <QStringList>

namespace vellum {

TIniText::TIniText(const QString& text) {
    QHash<QString, QString>* section = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            if (end < 0) continue;
            // The text between the brackets names the section. A repeated header reopens the same
            // hash, so its keys join the earlier ones.
            section = &FSections[line.mid(1, end - 1).trimmed().toLower()];
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line before any header is skipped. So is a line without '=', or one with an empty key
        // (eq is 0).
        if (!section || eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        if (!section->contains(key)) section->insert(key, value);
    }
}

std::optional<QString> TIniText::Value(const QString& section, const QString& key) const {
    const auto s = FSections.constFind(section.toLower());
    if (s == FSections.constEnd()) return std::nullopt;
    const auto v = s->constFind(key.toLower());
    if (v == s->constEnd()) return std::nullopt;
    return *v;
}

QString TIniText::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    return Value(section, key).value_or(defaultValue);
}

} // namespace vellum
