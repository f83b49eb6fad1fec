/*
 * Converts profiles to vCard 3.0 or 4.0 text and to MeCard, and reads vCard bytes back into
 * profiles. Writing passes trimmed field values through TVCardWriter, which escapes, folds and
 * ends each line with CRLF. Reading unfolds the bytes into logical lines, splits each with
 * ParseLine into name, types, encoding and a still-escaped value, and feeds TCardReader, which
 * builds one profile between BEGIN and END. The first value for a field wins; extra or unknown
 * properties raise the Ignored count, and lines that break the card structure raise Damaged.
 */
#include "profile/VCard.h"

#include "base/Stream.h"
#include "imaging/JPEGImage.h"
#include "imaging/PNGImage.h"
#include "imaging/PictureEx.h"
#include "profile/ProfileInfo2.h"

#include <QList>
#include <QStringList>

#include <array>

namespace vellum {

namespace {

// Record indexes of the fields a vCard carries.
enum TField : int {
    fName = 1,
    fReading = 2,
    fNickname = 4,
    fZip = 5,
    fAddress1 = 6,
    fAddress2 = 7,
    fTel = 8,
    fFax = 9,
    fMobile = 10,
    fPager = 11,
    fMail = 12,
    fHome = 13,
    fCompany = 23,
    fDepartment1 = 24,
    fDepartment2 = 25,
    fTitle = 26,
    fWorkZip = 27,
    fWorkAddress1 = 28,
    fWorkAddress2 = 29,
    fWorkTel1 = 30,
    fWorkTel2 = 31,
    fWorkFax = 32,
    fWorkMobile = 33,
    fWorkPager = 34,
    fWorkMail = 35,
    fWorkHome = 36,
};

// A name splits into family and given name at its first space, full width or not.
std::pair<QString, QString> SplitName(const QString& name) {
    // Trimming first keeps a leading space from making an empty family name; example: "A B C"
    // gives family "A" and given "B C", and a name without a space is all family.
    const QString n = name.trimmed();
    for (qsizetype i = 0; i < n.size(); ++i)
        if (n[i] == u' ' || n[i] == u'\u3000') return {n.left(i), n.mid(i + 1).trimmed()};
    return {n, QString()};
}

// Backslash, semicolon and comma get a backslash and a newline becomes \n; example: "a,b" is
// written a\,b.
QString Escape(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        if (c == u'\\' || c == u';' || c == u',') out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        out += c;
    }
    return out;
}

// A colon stays as it is: readers split at the first colon after the key, and
// an escaped one spoils web addresses in several of them.
QString EscapeMe(const QString& v) {
    // Double quotes are escaped too and newlines pass unchanged; example: a;b becomes a\;b.
    QString out;
    for (QChar c : v) {
        if (c == u'\\' || c == u';' || c == u',' || c == u'"') out += u'\\';
        out += c;
    }
    return out;
}

class TVCardWriter {
public:
    explicit TVCardWriter(const TVCardWriteOptions& o) : FOptions(o) {}
    // Folding counts bytes of the UTF-8 form: the first line takes 75, each continuation 74 after
    // its leading space. Example: a 200-byte ASCII line goes out as pieces of 75, 74 and 51 bytes.
    void Line(const QString& name, const QString& value) {
        QByteArray line = (name + u':' + value).toUtf8();
        if (FOptions.Fold) {
            // Fold at 75 bytes, never inside a UTF-8 sequence.
            qsizetype start = 0;
            bool first = true;
            while (line.size() - start > (first ? 75 : 74)) {
                // When the cut falls on a continuation byte it moves back to the lead byte, so the
                // whole character goes to the next line.
                qsizetype cut = start + (first ? 75 : 74);
                while (cut > start && (uchar(line[cut]) & 0xC0) == 0x80) --cut;
                FOut += line.mid(start, cut - start);
                FOut += "\r\n ";
                start = cut;
                first = false;
            }
            line = line.mid(start);
        }
        FOut += line;
        FOut += "\r\n";
    }
    void Value(const QString& name, const QString& value) {
        // Empty values are left out, unlike Line, which writes whatever it is given.
        if (!value.isEmpty()) Line(name, Escape(value));
    }
    // A structured value, left out when every part is empty.
    void Parts(const QString& name, const QStringList& parts) {
        bool any = false;
        QStringList escaped;
        for (const QString& p : parts) {
            any = any || !p.isEmpty();
            escaped << Escape(p);
        }
        if (any) Line(name, escaped.join(u';'));
    }
    // Moves the buffer out, leaving the writer empty.
    QByteArray Take() { return std::move(FOut); }

private:
    TVCardWriteOptions FOptions;
    QByteArray FOut;
};

// Only JPEG and PNG graphics are written, chosen by class name; any other kind or an empty picture
// gives no bytes and so no PHOTO line, and type is set only when bytes follow.
QByteArray PhotoBytes(const TPictureEx& picture, QString& type) {
    const TGraphic* g = picture.Graphic();
    if (!g || g->Empty()) return {};
    if (g->ClassName() == QLatin1String("TJPEGImage") || g->ClassName() == QLatin1String("TSafetyJPEGImage"))
        type = QStringLiteral("JPEG");
    else if (g->ClassName() == QLatin1String("TPNGImage"))
        type = QStringLiteral("PNG");
    else
        return {};
    TMemoryStream stream;
    g->SaveToStream(stream);
    return stream.Data();
}

} // namespace

QByteArray ProfileToVCard(const TProfileInfo2& p, const TVCardWriteOptions& options) {
    const bool v4 = options.Version == TVCardVersion::v40;
    TVCardWriter w(options);
    const auto v = [&p](int f) { return p.GetValue(f).trimmed(); };
    w.Line(QStringLiteral("BEGIN"), QStringLiteral("VCARD"));
    w.Line(QStringLiteral("VERSION"), v4 ? QStringLiteral("4.0") : QStringLiteral("3.0"));
    const auto [family, given] = SplitName(v(fName));
    // N and FN are written even for an empty name; example: an empty name gives N:;;;; with its
    // five components.
    w.Line(QStringLiteral("N"), Escape(family) + u';' + Escape(given) + QStringLiteral(";;;"));
    w.Line(QStringLiteral("FN"), Escape(v(fName)));
    const auto [readFamily, readGiven] = SplitName(v(fReading));
    w.Value(QStringLiteral("X-PHONETIC-LAST-NAME"), readFamily);
    w.Value(QStringLiteral("X-PHONETIC-FIRST-NAME"), readGiven);
    // vCard 4.0 has no SORT-STRING property, so the whole reading goes out this way only for 3.0.
    if (!v4) w.Value(QStringLiteral("SORT-STRING"), v(fReading));
    w.Value(QStringLiteral("NICKNAME"), v(fNickname));
    w.Parts(QStringLiteral("ORG"), [&] {
        // Trailing empty departments are dropped, but the company stays as the first part even
        // when empty; example: no company and department "D" give ORG:;D.
        QStringList org{v(fCompany), v(fDepartment1), v(fDepartment2)};
        while (org.size() > 1 && org.back().isEmpty()) org.removeLast();
        return org;
    }());
    w.Value(QStringLiteral("TITLE"), v(fTitle));
    const QString t = v4 ? QStringLiteral("TEL;TYPE=") : QStringLiteral("TEL;TYPE=");
    w.Value(t + QStringLiteral("WORK,VOICE"), v(fWorkTel1));
    w.Value(t + QStringLiteral("WORK,VOICE"), v(fWorkTel2));
    w.Value(t + QStringLiteral("WORK,FAX"), v(fWorkFax));
    w.Value(t + QStringLiteral("WORK,CELL"), v(fWorkMobile));
    w.Value(t + QStringLiteral("WORK,PAGER"), v(fWorkPager));
    w.Value(t + QStringLiteral("HOME,VOICE"), v(fTel));
    w.Value(t + QStringLiteral("HOME,FAX"), v(fFax));
    w.Value(t + QStringLiteral("CELL"), v(fMobile));
    w.Value(t + QStringLiteral("PAGER"), v(fPager));
    // vCard 3.0 mail types also carry INTERNET.
    const QString mail = v4 ? QStringLiteral("EMAIL;TYPE=") : QStringLiteral("EMAIL;TYPE=INTERNET,");
    w.Value(mail + QStringLiteral("WORK"), v(fWorkMail));
    w.Value(mail + QStringLiteral("HOME"), v(fMail));
    // Japanese addresses are one line: the first line is the street, the second the extended part.
    w.Parts(QStringLiteral("ADR;TYPE=WORK"),
            {QString(), v(fWorkAddress2), v(fWorkAddress1), QString(), QString(), v(fWorkZip), QString()});
    w.Parts(QStringLiteral("ADR;TYPE=HOME"),
            {QString(), v(fAddress2), v(fAddress1), QString(), QString(), v(fZip), QString()});
    // URLs go through Line, not Value, so commas and semicolons in them get no backslash.
    if (!v(fWorkHome).isEmpty()) w.Line(QStringLiteral("URL;TYPE=WORK"), v(fWorkHome));
    if (!v(fHome).isEmpty()) w.Line(QStringLiteral("URL;TYPE=HOME"), v(fHome));
    if (options.Photo) {
        QString type;
        const QByteArray photo = PhotoBytes(p.Face(), type);
        if (!photo.isEmpty()) {
            // 4.0 takes the picture as a data URI with the lower-cased type; 3.0 uses ENCODING=b
            // with the type as a parameter. Both carry base64 and fold like any other line when
            // folding is on.
            const QString data = QString::fromLatin1(photo.toBase64());
            if (v4)
                w.Line(QStringLiteral("PHOTO"),
                       QStringLiteral("data:image/") + type.toLower() + QStringLiteral(";base64,") + data);
            else
                w.Line(QStringLiteral("PHOTO;ENCODING=b;TYPE=") + type, data);
        }
    }
    w.Line(QStringLiteral("END"), QStringLiteral("VCARD"));
    return w.Take();
}

// MeCard keeps one value per key, taking the work value before the home one, and the text ends
// with an extra semicolon after the last field. Example: a name "A B" and nothing else gives
// MECARD:N:A,B;;.
QString ProfileToMeCard(const TProfileInfo2& p) {
    const auto v = [&p](int f) { return p.GetValue(f).trimmed(); };
    const auto first = [&v](std::initializer_list<int> fields) {
        for (int f : fields)
            if (!v(f).isEmpty()) return v(f);
        return QString();
    };
    QString out = QStringLiteral("MECARD:");
    const auto raw = [&out](const char* key, const QString& value) {
        // An empty value leaves out its key as well.
        if (!value.isEmpty()) out += QLatin1String(key) + u':' + value + u';';
    };
    const auto add = [&raw](const char* key, const QString& value) { raw(key, EscapeMe(value)); };
    // Family and given name, and their readings, are separated by an unescaped comma.
    const auto pair = [](const std::pair<QString, QString>& name) {
        return name.second.isEmpty() ? EscapeMe(name.first)
                                     : EscapeMe(name.first) + u',' + EscapeMe(name.second);
    };
    raw("N", pair(SplitName(v(fName))));
    raw("SOUND", pair(SplitName(v(fReading))));
    add("ORG", v(fCompany));
    add("TITLE", v(fTitle));
    add("TEL", first({fWorkTel1, fTel}));
    add("TEL", first({fWorkMobile, fMobile}));
    add("EMAIL", first({fWorkMail, fMail}));
    // The work address wins whenever its first line is set, and its postal code goes with it; the
    // two lines join without a separator, and the postal mark and code come first only when both
    // address and code exist.
    const bool work = !v(fWorkAddress1).isEmpty();
    const QString zip = work ? v(fWorkZip) : v(fZip);
    QString address = work ? v(fWorkAddress1) + v(fWorkAddress2) : v(fAddress1) + v(fAddress2);
    if (!address.isEmpty() && !zip.isEmpty()) address = QStringLiteral("〒") + zip + u' ' + address;
    add("ADR", address);
    add("URL", first({fWorkHome, fHome}));
    return out + u';';
}

namespace {

// One parsed content line: the upper-cased name without its group, every TYPE value upper-cased,
// the upper-cased ENCODING and the raw value.
struct TProperty {
    QString Name;
    QStringList Types;
    QString Encoding;
    QString Value; // still escaped
};

// Splits at unescaped separators, then unescapes each part.
QStringList Unescaped(const QString& value, QChar separator) {
    // Example: a\;b;c split at ';' gives "a;b" and "c". An escaped n or N becomes a space, any
    // other escaped character stands for itself, and a backslash at the very end is kept.
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            cur += (n == u'n' || n == u'N') ? QChar(u' ') : n;
        } else if (c == separator) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

// With NUL as separator the value splits only at NUL characters; the first part is returned,
// unescaped.
QString Text(const QString& value) { return Unescaped(value, QChar(0)).value(0); }

// NAME;PARAM=...:VALUE, a group prefix dropped; false for a line without a colon.
bool ParseLine(const QString& line, TProperty& prop) {
    // Colons inside double-quoted parameter values do not end the head, so a quoted parameter with
    // a colon stays whole.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"') quoted = !quoted;
        if (line[i] == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0) return false;
    const QStringList head = line.left(colon).split(u';');
    prop.Name = head.value(0).toUpper();
    // A group prefix such as item1.TEL leaves TEL.
    if (const qsizetype dot = prop.Name.lastIndexOf(u'.'); dot >= 0) prop.Name = prop.Name.mid(dot + 1);
    prop.Types.clear();
    prop.Encoding.clear();
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString param = head[i];
        const qsizetype eq = param.indexOf(u'=');
        // A parameter without '=' counts as a TYPE, so TEL;CELL reads like TEL;TYPE=CELL.
        const QString key = eq < 0 ? QStringLiteral("TYPE") : param.left(eq).trimmed().toUpper();
        QString value = eq < 0 ? param : param.mid(eq + 1);
        value.remove(u'"');
        if (key == QLatin1String("TYPE"))
            for (const QString& t : value.split(u',')) prop.Types << t.trimmed().toUpper();
        else if (key == QLatin1String("ENCODING"))
            prop.Encoding = value.toUpper();
    }
    // The value stays escaped; each property unescapes it as its structure needs.
    prop.Value = line.mid(colon + 1);
    return true;
}

// Holds one card's profile and its name parts while lines arrive: Begin starts a card, Take files
// each property, End moves the finished profile into the result and Abandon drops an unfinished
// one.
class TCardReader {
public:
    explicit TCardReader(TVCardReadResult& result) : FResult(result) {}

    void Begin() {
        FProfile = std::make_unique<TProfileInfo2>();
        FProfile->Clear();
        FFamily.clear();
        FGiven.clear();
        FPhoneticFamily.clear();
        FPhoneticGiven.clear();
        FSortString.clear();
        FHasName = false;
    }
    bool Open() const { return FProfile != nullptr; }

    void End() {
        if (!FProfile) return;
        // FN wins: N fills the name only when no FN was stored, joined with a half-width space.
        if (!FHasName) {
            const QString joined = (FFamily + u' ' + FGiven).trimmed();
            if (!joined.isEmpty()) FProfile->SetValue(fName, joined);
        }
        // SORT-STRING holds the reading whole; the phonetic parts lose the kind of space between them.
        QString reading = FSortString;
        if (reading.isEmpty()) reading = (FPhoneticFamily + u' ' + FPhoneticGiven).trimmed();
        if (!reading.isEmpty()) FProfile->SetValue(fReading, reading);
        FProfile->SetModified(false);
        FResult.Profiles.push_back(std::move(FProfile));
    }

    void Abandon() { FProfile.reset(); }

    void Take(const TProperty& p) {
        const QString& n = p.Name;
        // These bookkeeping properties are skipped without counting as ignored.
        if (n == QLatin1String("VERSION") || n == QLatin1String("PRODID") || n == QLatin1String("UID") ||
            n == QLatin1String("REV"))
            return;
        if (n == QLatin1String("FN")) return Set(fName, Text(p.Value), &FHasName);
        if (n == QLatin1String("N")) {
            const QStringList parts = Unescaped(p.Value, u';');
            FFamily = parts.value(0).trimmed();
            FGiven = parts.value(1).trimmed();
            return;
        }
        if (n == QLatin1String("X-PHONETIC-LAST-NAME")) {
            FPhoneticFamily = Text(p.Value).trimmed();
            return;
        }
        if (n == QLatin1String("X-PHONETIC-FIRST-NAME")) {
            FPhoneticGiven = Text(p.Value).trimmed();
            return;
        }
        if (n == QLatin1String("SORT-STRING")) {
            FSortString = Text(p.Value).trimmed();
            return;
        }
        if (n == QLatin1String("NICKNAME")) return Set(fNickname, Text(p.Value));
        if (n == QLatin1String("TITLE")) return Set(fTitle, Text(p.Value));
        if (n == QLatin1String("ORG")) {
            const QStringList parts = Unescaped(p.Value, u';');
            Set(fCompany, parts.value(0));
            // Departments are not counted when already set, so a repeated ORG counts once, through
            // its company.
            if (parts.size() > 1) Set(fDepartment1, parts.value(1), nullptr, false);
            if (parts.size() > 2) Set(fDepartment2, parts.mid(2).join(u' '), nullptr, false);
            return;
        }
        // WORK among the types sends phones, mail, URLs and addresses to the work fields; anything
        // else goes to the home ones.
        const bool work = p.Types.contains(QStringLiteral("WORK"));
        if (n == QLatin1String("TEL")) return Phone(p, work);
        if (n == QLatin1String("EMAIL")) return Set(work ? fWorkMail : fMail, Text(p.Value));
        if (n == QLatin1String("URL")) return Set(work ? fWorkHome : fHome, Text(p.Value));
        if (n == QLatin1String("ADR")) {
            const QStringList parts = Unescaped(p.Value, u';');
            QString street = parts.value(2).trimmed();
            // Locality and region, where a card has them, go before the street as Japanese addresses read.
            const QString place = (parts.value(4).trimmed() + parts.value(3).trimmed());
            if (!place.isEmpty() && !street.startsWith(place)) street = place + street;
            const int zip = work ? fWorkZip : fZip;
            const int a1 = work ? fWorkAddress1 : fAddress1;
            const int a2 = work ? fWorkAddress2 : fAddress2;
            // A second address of the same kind is ignored whole, so parts of two addresses never
            // mix.
            if (!FProfile->GetValue(a1).isEmpty() || !FProfile->GetValue(zip).isEmpty()) {
                ++FResult.Ignored;
                return;
            }
            FProfile->SetValue(zip, parts.value(5).trimmed());
            FProfile->SetValue(a1, street);
            FProfile->SetValue(a2, parts.value(1).trimmed());
            return;
        }
        if (n == QLatin1String("PHOTO")) return Photo(p);
        ++FResult.Ignored;
    }

private:
    // Empty values are dropped without counting; a field already set keeps its first value and the
    // later one counts as ignored unless count is false, and flag is set only when the value is
    // stored.
    void Set(int field, const QString& value, bool* flag = nullptr, bool count = true) {
        if (value.isEmpty()) return;
        if (!FProfile->GetValue(field).isEmpty()) {
            if (count) ++FResult.Ignored;
            return;
        }
        FProfile->SetValue(field, value);
        if (flag) *flag = true;
    }

    void Phone(const TProperty& p, bool work) {
        const QString value = Text(p.Value);
        const auto has = [&p](const char* t) { return p.Types.contains(QLatin1String(t)); };
        int field = -1;
        // FAX wins over CELL and CELL over PAGER; a plain work phone fills WorkTel1, then
        // WorkTel2, and a third falls to Set, which counts it ignored, while plain home phones
        // share fTel.
        if (has("FAX"))
            field = work ? fWorkFax : fFax;
        else if (has("CELL"))
            field = work ? fWorkMobile : fMobile;
        else if (has("PAGER"))
            field = work ? fWorkPager : fPager;
        else if (work)
            field = FProfile->GetValue(fWorkTel1).isEmpty() ? fWorkTel1 : fWorkTel2;
        else
            field = fTel;
        Set(field, value);
    }

    void Photo(const TProperty& p) {
        QString value = p.Value.trimmed();
        QString type = p.Types.value(0);
        // A data URI must be base64 and its data is then decoded like an encoded value; any other
        // value needs ENCODING b or BASE64, so a photo given as a link is ignored.
        if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            const qsizetype comma = value.indexOf(u',');
            const QString head = value.left(comma).toUpper();
            if (comma < 0 || !head.endsWith(QLatin1String(";BASE64"))) {
                ++FResult.Ignored;
                return;
            }
            type = head.contains(QLatin1String("PNG")) ? QStringLiteral("PNG") : QStringLiteral("JPEG");
            value = value.mid(comma + 1);
        } else if (p.Encoding != QLatin1String("B") && p.Encoding != QLatin1String("BASE64")) {
            ++FResult.Ignored;
            return;
        }
        const QByteArray bytes = QByteArray::fromBase64(value.toLatin1());
        std::unique_ptr<TGraphic> graphic;
        // The kind comes from the decoded bytes' signature, not the declared type; a second photo
        // is ignored because the face is already set.
        if (bytes.startsWith("\x89PNG"))
            graphic = std::make_unique<TPNGImage>();
        else if (bytes.startsWith("\xFF\xD8"))
            graphic = std::make_unique<TJPEGImage>();
        if (!graphic || !FProfile->Face().Empty()) {
            ++FResult.Ignored;
            return;
        }
        // A picture that fails to load or loads empty is only counted, so the rest of the card
        // still reads.
        try {
            TMemoryStream stream(bytes);
            graphic->LoadFromStream(stream);
        } catch (const std::exception&) {
            ++FResult.Ignored;
            return;
        }
        if (graphic->Empty()) {
            ++FResult.Ignored;
            return;
        }
        TPictureEx picture;
        picture.SetGraphic(std::move(graphic));
        FProfile->SetFace(picture);
    }

    TVCardReadResult& FResult;
    std::unique_ptr<TProfileInfo2> FProfile;
    QString FFamily, FGiven, FPhoneticFamily, FPhoneticGiven, FSortString;
    bool FHasName = false;
};

} // namespace

TVCardReadResult ReadVCards(const QByteArray& bytes) {
    TVCardReadResult result;
    TCardReader reader(result);
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    // Unfolded logical lines: a line starting with a space or tab continues the one before.
    QList<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0) end = data.size();
        QByteArray line = data.mid(pos, end - pos);
        if (line.endsWith('\r')) line.chop(1);
        pos = end + 1;
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t') && !lines.isEmpty())
            lines.back() += line.mid(1);
        else
            lines.push_back(std::move(line));
    }
    TProperty prop;
    for (const QByteArray& raw : lines) {
        // Blank lines are skipped without counting.
        if (raw.trimmed().isEmpty()) continue;
        const QString line = QString::fromUtf8(raw);
        if (!ParseLine(line, prop)) {
            ++result.Damaged;
            continue;
        }
        // ParseLine upper-cases the name and this line the value, so begin:vcard opens a card as
        // well.
        const QString value = prop.Value.trimmed().toUpper();
        if (prop.Name == QLatin1String("BEGIN") && value == QLatin1String("VCARD")) {
            // A BEGIN inside an open card counts as damage, and Begin replaces the unfinished
            // profile.
            if (reader.Open()) ++result.Damaged;
            reader.Begin();
        } else if (prop.Name == QLatin1String("END") && value == QLatin1String("VCARD")) {
            if (reader.Open())
                reader.End();
            else
                ++result.Damaged;
            // End has already moved the profile out; Abandon leaves the reader closed either way.
            reader.Abandon();
        } else if (reader.Open()) {
            reader.Take(prop);
        } else {
            ++result.Damaged;
        }
    }
    // A card still open at the end of the data is counted as damaged and is not returned.
    if (reader.Open()) ++result.Damaged;
    return result;
}

} // namespace vellum
