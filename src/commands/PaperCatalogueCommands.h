#pragma once
// Catalogue maintenance commands of the paper chooser: the update stamp
// window and merging a catalogue file into the open catalogue.

class QWidget;

namespace vellum {

class IFileDialogs;
class TPapersV2;

// "更新情報(&U)...": true when OK wrote a new stamp.
bool ShowPaperUpdateInfo(QWidget* parent, TPapersV2& catalogue);

// "用紙情報のマージ(&M)...": asks for a catalogue file and merges its fixed
// papers with their records, update number, lists and global information
// into catalogue. The installed catalogue's own file, a missing file and a
// file without papers are refused with a message; so is a file that cannot
// be read, before catalogue changes. True when merged.
bool MergePaperCatalogue(QWidget* parent, TPapersV2& catalogue);
bool MergePaperCatalogue(QWidget* parent, TPapersV2& catalogue, IFileDialogs& dialogs);

} // namespace vellum
