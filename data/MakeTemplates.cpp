// Writes the shipped starter templates from their text table:
//   vellum-make-templates templates.txt <folder>/Template.dat
// Each design becomes a template document (.xvt) with one card and its
// preview, in a folder per genre and orientation beside the index; the
// batch field layout LAYOUT.DAT and its layout documents lie beside it too.
#include "GeneratorMain.h"
#include "app/StartupRegistrations.h"
#include "base/Cp932.h"
#include "base/Exceptions.h"
#include "base/StringList.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "imaging/ColorSpec.h"
#include "objects/LOCircle.h"
#include "objects/LOProfilePhoto.h"
#include "objects/LORect.h"
#include "objects/LOTextMeishi.h"
#include "paper/MatrixPaperInfo.h"
#include "profile/ProfileFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace vellum;

namespace {

// The values are kept in file order because that order decides how the card's objects are stacked.
struct TDesign {
    QString Id;
    int Line = 0;
    std::vector<std::pair<QString, QString>> Values; // in file order
};

[[noreturn]] void Fail(const TDesign& d, const QString& what) {
    throw std::runtime_error(
        QStringLiteral("%1 (line %2): %3").arg(d.Id).arg(d.Line).arg(what).toStdString());
}

// Returns the first value of the key; a missing key always fails, since Fail does not return.
QString Value(const TDesign& d, const char* key) {
    for (const auto& [k, v] : d.Values)
        if (k == QLatin1String(key)) return v;
    Fail(d, QStringLiteral("missing \"%1\"").arg(QString::fromLatin1(key)));
}

// A line is a comment only when it starts with '#' after trimming, so a '#' inside a value is
// kept.
std::vector<TDesign> Parse(const QString& text) {
    std::vector<TDesign> designs;
    int lineNo = 0;
    for (QString line : text.split(u'\n')) {
        ++lineNo;
        if (line.trimmed().startsWith(u'#')) continue;
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            designs.push_back({line.mid(1, line.size() - 2).trimmed(), lineNo, {}});
            continue;
        }
        const int eq = int(line.indexOf(u'='));
        if (eq <= 0 || designs.empty())
            throw std::runtime_error(
                QStringLiteral("line %1: expected key = value").arg(lineNo).toStdString());
        designs.back().Values.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return designs;
}

// "left top right bottom" in 0.1 mm, card-local.
TRect Frame(const TDesign& d, const QString& text) {
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    std::vector<int32_t> n;
    for (auto it = number.globalMatch(text); it.hasNext();) n.push_back(it.next().captured().toInt());
    if (n.size() != 4) Fail(d, QStringLiteral("expected left top right bottom in \"%1\"").arg(text));
    return {n[0], n[1], n[2], n[3]};
}

// "RRGGBB" as the stored 0x00BBGGRR, set on colour.
void SetColour(const TDesign& d, const QString& text, TColorSpec& colour) {
    bool ok = false;
    const uint32_t rgb = text.toUInt(&ok, 16);
    // Both checks are needed: the length rule rejects "FFF", and ok rejects "GG0000".
    if (!ok || text.size() != 6) Fail(d, QStringLiteral("bad colour \"%1\"").arg(text));
    colour.SetColor(TColor(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16)));
}

// Each part is trimmed, and the count must match exactly.
QStringList Parts(const TDesign& d, const QString& value, int count) {
    QStringList parts = value.split(u'|');
    for (QString& p : parts) p = p.trimmed();
    if (parts.size() != count)
        Fail(d, QStringLiteral("expected %1 parts separated by | in \"%2\"").arg(count).arg(value));
    return parts;
}

// text = frame | field or - | font | size | align | flags (v vertical, b bold) | colour | sample
void AddText(const TDesign& d, const QString& value, TOwnedDOList& card) {
    const QStringList p = Parts(d, value, 8);
    auto t = std::make_unique<TLOTextMeishiV3>();
    if (p[1] != QStringLiteral("-")) {
        const int field = int(ProfileFieldNames().indexOf(p[1]));
        // Index 0 of the field list is refused, as well as a name that is not in it.
        if (field <= 0) Fail(d, QStringLiteral("unknown profile field \"%1\"").arg(p[1]));
        // Field number n shows profile field n - 1.
        t->SetFieldNo(field + 1);
    }
    t->Font().SetName(p[2]);
    t->Font().SetCharset(128); // the Japanese character set documents store
    // Size and alignment use toInt, so a non-numeric part becomes 0.
    t->Font().SetSize(p[3].toInt());
    if (p[5].contains(u'b')) t->Font().SetStyle(fsBold);
    t->SetAlign(p[4].toInt());
    TColorSpec colour;
    SetColour(d, p[6], colour);
    t->SetTextColor(colour);
    if (p[1] == QStringLiteral("-")) {
        TStringList lines;
        // A literal backslash-n in a fixed text starts a new line: "Line one\nLine two" gives two
        // lines.
        lines.SetItems(p[7].split(QStringLiteral("\\n")));
        t->SetText(lines);
    } else {
        // "prefix::value": a fixed text before the field's value.
        const int split = int(p[7].indexOf(QStringLiteral("::")));
        // "TEL::03-0000" gives the added text "TEL" and the base text "03-0000"; without "::" the
        // whole part is the base text.
        if (split >= 0) t->SetAddedText(p[7].left(split));
        t->SetBaseText(split >= 0 ? p[7].mid(split + 2) : p[7]);
    }
    if (p[5].contains(u'v')) t->SetVertical(true);
    t->SetRect(Frame(d, p[0]));
    card.Give(std::move(t));
}

// rect | circle = frame | fill colour or - | frame colour or -
template <class T>
void AddShape(const TDesign& d, const QString& value, TOwnedDOList& card) {
    const QStringList p = Parts(d, value, 3);
    auto shape = std::make_unique<T>();
    shape->SetRect(Frame(d, p[0]));
    // Filling is switched on only when a fill colour is given.
    shape->SetFillInside(p[1] != QStringLiteral("-"));
    TColorSpec colour;
    if (p[1] != QStringLiteral("-")) {
        SetColour(d, p[1], colour);
        shape->SetFillColor(colour);
    }
    if (p[2] == QStringLiteral("-")) {
        // "-" for the frame sets its width to 0 rather than setting a colour.
        shape->SetFrameWidth(0);
    } else {
        SetColour(d, p[2], colour);
        shape->SetFrameColor(colour);
    }
    card.Give(std::move(shape));
}

// The value is only the frame; the photo is always of the face type.
void AddPhoto(const TDesign& d, const QString& value, TOwnedDOList& card) {
    auto photo = std::make_unique<TLOProfilePhoto>();
    photo->SetPhotoType(TProfilePhotoType::ptFace);
    photo->SetRect(Frame(d, value));
    card.Give(std::move(photo));
}

// The section of the table that becomes the batch field layout file.
const QString kFieldLayoutFile = QStringLiteral("LAYOUT.DAT");
// Every group is a required key of the LAYOUT.DAT section, and each group becomes one section, in
// this order.
const char* const kFieldLayoutGroups[] = {"Private/Japanese", "Private/English", "Company/Japanese",
                                          "Company/English"};

// LAYOUT.DAT: a section per group with its field indexes, and the layout folder.
void WriteFieldLayout(const TDesign& d, const QDir& root) {
    QString text;
    for (const char* group : kFieldLayoutGroups) {
        const QString fields = Value(d, group);
        for (const QString& entry : fields.split(u',')) {
            bool ok = false;
            const int index = entry.trimmed().toInt(&ok);
            // Each index must lie in 1 to ProfileFieldNames().size() - 1, but the text is written
            // as given, so "3, 5" becomes "Fields=3, 5".
            if (!ok || index < 1 || index >= ProfileFieldNames().size())
                Fail(d, QStringLiteral("\"%1\" is no profile field index in %2")
                            .arg(entry, QString::fromLatin1(group)));
        }
        text += QStringLiteral("[%1]\r\nFields=%2\r\n").arg(QString::fromLatin1(group), fields);
    }
    text += QStringLiteral("[Layout]\r\nDir=%1\r\n").arg(Value(d, "Dir"));
    QFile file(root.filePath(kFieldLayoutFile));
    // mkpath(".") recreates the root folder, which Generate removed, in case this section comes
    // before any design.
    if (!root.mkpath(QStringLiteral(".")) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + file.fileName().toStdString());
    // CRLF lines in the CP932 code page, like the index.
    file.write(cp932::Encode(text));
}

void Generate(const QString& tableFile, const QString& indexFile) {
    QFile table(tableFile);
    if (!table.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + tableFile.toStdString());
    const std::vector<TDesign> designs = Parse(QString::fromUtf8(table.readAll()));
    // Classes and services are registered before any object is created or any document is saved.
    RegisterStartupClasses();
    InstallStartupServices();

    const QDir root = QFileInfo(indexFile).absoluteDir();
    // Always written anew, so the output follows the table only.
    if (root.exists() && !QDir(root).removeRecursively())
        throw std::runtime_error("cannot replace " + root.path().toStdString());
    QStringList names, dirs;
    for (const TDesign& d : designs) {
        // The section named LAYOUT.DAT is not a design; it is written as the field layout.
        if (d.Id == kFieldLayoutFile) {
            WriteFieldLayout(d, root);
            continue;
        }
        const QString orientation = Value(d, "orientation");
        if (orientation != QStringLiteral("H") && orientation != QStringLiteral("V"))
            Fail(d, QStringLiteral("orientation is H or V"));
        // The index entry joins genre and orientation, for example "Simple|H".
        const QString entry = Value(d, "genre") + u'|' + orientation;
        const QString folder = Value(d, "folder");
        // Genre "-": a layout document of the batch fields, not in the library.
        const bool listed = Value(d, "genre") != QStringLiteral("-");
        // -2 marks a design left out of the index, so neither branch below runs for it.
        const int known = listed ? int(names.indexOf(entry)) : -2;
        if (known == -1) {
            names << entry;
            dirs << folder;
        } else if (known >= 0 && dirs[known] != folder) {
            Fail(d, QStringLiteral("genre \"%1\" is in folder \"%2\" already").arg(entry, dirs[known]));
        }
        // The folder is relative to the index's folder.
        if (!root.mkpath(folder)) throw std::runtime_error("cannot create " + folder.toStdString());

        // A one-card paper of the card's size.
        const bool landscape = orientation == QStringLiteral("H");
        TMatrixPaperInfo paper;
        paper.SetPaperName(landscape ? QStringLiteral("名刺 91×55mm 横") : QStringLiteral("名刺 55×91mm 縦"));
        paper.SetGroupName(QStringLiteral("名刺"));
        paper.SetReadOnly(true);
        // 910 x 550 in 0.1 mm is a landscape card; portrait swaps them, and the sheet is exactly
        // one face of that size.
        paper.FaceWidth = landscape ? 910 : 550;
        paper.FaceHeight = landscape ? 550 : 910;
        paper.SetPortraitSize(paper.FaceWidth, paper.FaceHeight);
        paper.FaceCountX = 1;
        paper.FaceCountY = 1;
        paper.Face.Purpose = QStringLiteral("Meishi");

        TOwnedDOList card;
        // Objects are added in file order; genre, orientation and folder are read elsewhere, and
        // any other key fails.
        for (const auto& [key, value] : d.Values) {
            if (key == QStringLiteral("text"))
                AddText(d, value, card);
            else if (key == QStringLiteral("rect"))
                AddShape<TLORect>(d, value, card);
            else if (key == QStringLiteral("circle"))
                AddShape<TLOCircle>(d, value, card);
            else if (key == QStringLiteral("photo"))
                AddPhoto(d, value, card);
            else if (key != QStringLiteral("genre") && key != QStringLiteral("orientation") &&
                     key != QStringLiteral("folder"))
                Fail(d, QStringLiteral("unknown key \"%1\"").arg(key));
        }
        if (card.Empty()) Fail(d, QStringLiteral("a design needs objects"));
        // The table lists back to front; a card lists its topmost object first.
        for (std::unique_ptr<TDrawObject>& object : card.TakeAll()) card.Insert(0, std::move(object));
        TLabelData document;
        // The document points at the local paper, which lives until the end of this iteration.
        document.SetPaper(&paper);
        document.SetSeparatelyDesign(false);
        document.SetDataName(d.Id);
        // The card is saved and its preview made before Save, so the written document holds both.
        document.SaveCard(0, card);
        document.MakePreview(0);
        document.Save(root.filePath(folder + u'/' + d.Id + QStringLiteral(".xvt")));
    }
    // The index is written after every design, so names and dirs line up one-to-one, for example
    // "Simple|H,Simple|V" with the folders in the same order.
    QFile index(indexFile);
    if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + indexFile.toStdString());
    // The index is an INI text in the Japanese code page.
    index.write(cp932::Encode(
        QStringLiteral("[Meishi]\r\nName=%1\r\nDir=%2\r\n").arg(names.join(u','), dirs.join(u','))));
}

} // namespace

int main(int argc, char** argv) {
    return vellum::RunGenerator(argc, argv, "templates.txt Template.dat", Generate);
}
