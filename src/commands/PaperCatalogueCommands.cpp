#include "commands/PaperCatalogueCommands.h"

#include "appframe/AppFrame.h"
#include "base/Exceptions.h"
#include "commands/FileDialogs.h"
#include "paper/PapersV2.h"

#include <QFileInfo>

namespace vellum {
namespace {

// Arguments are formatted after the template's macros are expanded, so a
// "$(" in a file name stays as it is.
template <class... A>
void Tell(const QString& templ, const A&... args) {
    if (TAppFrame* frame = AppFrame()) frame->MessageBoxFmt(templ, mbOK, mbOK, mbOK, args...);
}

// The chosen file is the one the catalogue is kept in.
bool IsInstalledFile(const QString& chosen, const TPapersV2& catalogue) {
    const QString chosenPath = QFileInfo(chosen).absoluteFilePath();
    const QString system = QFileInfo(Expand(QStringLiteral("$(SystemPaperInfo)"))).absoluteFilePath();
    if (chosenPath.toLower() == system.toLower()) return true;
    const QFileInfo open(catalogue.FileName());
    if (open.absoluteFilePath() == chosenPath) return true;
    return open.exists() && open.canonicalFilePath() == QFileInfo(chosen).canonicalFilePath();
}

} // namespace

bool MergePaperCatalogue(TPapersV2& catalogue, IFileDialogs& dialogs) {
    TFileDialogRequest request;
    request.Title = QStringLiteral("用紙情報ファイルの選択");
    request.Filter = QStringLiteral("ppr(*.ppr)|*.ppr|All Files|*.*");
    request.DefaultExt = QStringLiteral("ppr");
    const TFileDialogAnswer answer = dialogs.OpenFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty()) return false;
    const QString file = answer.FileName;
    if (IsInstalledFile(file, catalogue)) {
        Tell(QStringLiteral("このファイルは、現在の保存先です\r\n%s"), file);
        return false;
    }
    // Opening a missing file would give an empty catalogue, whose merge
    // would only empty the maker and group lists.
    if (!QFileInfo(file).isFile()) {
        Tell(QStringLiteral("用紙情報ファイル「%s」が見つかりません"), file);
        return false;
    }
    try {
        TPapersV2 source;
        source.Open(file, true);
        if (source.Count() == 0) {
            Tell(QStringLiteral("用紙情報ファイル「%s」には用紙がありません"), file);
            return false;
        }
        catalogue.MergeFrom(source, false, true);
    } catch (const Exception& e) {
        Tell(QStringLiteral("用紙情報ファイル「%s」をマージできませんでした\r\n%s"), file, e.Message());
        return false;
    }
    return true;
}

} // namespace vellum
