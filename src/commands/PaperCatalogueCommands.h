#pragma once
// Catalogue maintenance of the paper chooser: merging a catalogue file into
// the open catalogue. The file is asked for through the file dialogs.

namespace vellum {

class IFileDialogs;
class TPapersV2;

// "用紙情報のマージ(&M)...": asks for a catalogue file and merges its fixed
// papers with their records, update number, lists and global information
// into catalogue. The installed catalogue's own file, a missing file and a
// file without papers are refused with a message; so is a file that cannot
// be read, before catalogue changes. True when merged.
bool MergePaperCatalogue(TPapersV2& catalogue, IFileDialogs& dialogs);

} // namespace vellum
