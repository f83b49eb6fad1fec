#pragma once
// Maintenance of the open paper catalogue, as the paper chooser's advanced
// menu offers it: making every paper a system paper, the group and maker
// order lists completed from the papers, clearing the papers' purpose
// labels, giving every paper the catalogue's purposes, and the group list
// written out as text.

#include <QString>
#include <QStringList>

namespace vellum {

class TPapers;
class TPapersV2;

// Every paper that is not read-only is stored again read only.
void MakeAllSystemPapers(TPapers& catalogue);
// The catalogue's group list followed by every paper's group not yet listed
// (case-insensitive), in catalogue order.
QStringList GroupListWithPapers(const TPapersV2& catalogue);
// The catalogue's maker list followed by every paper's maker not yet listed
// (case-insensitive): its "ExtraInfos" company, "その他" without one.
QStringList MakerListWithPapers(const TPapersV2& catalogue);
// Every "ExtraInfos" record is stored back with an empty purpose (a record
// left empty is removed).
void ClearAllPurposes(TPapersV2& catalogue);
// Every paper is stored again with a copy of the catalogue's purpose list
// as its own, dropping purposes the catalogue no longer knows.
void SpreadCataloguePurposes(TPapers& catalogue);
// Puts the papers in the order of text's lines (blank lines skipped, blanks
// around a name ignored); papers no line names follow in their order.
// Raises EPaperError naming the line that names no paper, or a paper named
// before, and moves nothing then.
void ReorderByLines(TPapers& catalogue, const QString& text);
// GroupListWithPapers written to fileName, one name per line (cp932, CR LF).
void WriteGroupNames(const TPapersV2& catalogue, const QString& fileName);

} // namespace vellum
