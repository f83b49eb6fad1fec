/*
 * Maps action object names to icons. A name is looked up first in a table of freedesktop theme
 * names, then in a table of SVGs in the program's resources. DecorateAction sets an action's icon
 * text and tooltip from its stripped caption and applies the icon. A name found in neither table
 * gives a null icon, which DecorateAction does not set, so the action keeps any icon it already
 * had.
 */
#include "appgui/ActionIcons.h"

#include <QAction>
#include <QHash>
#include <QRegularExpression>

namespace vellum {

QIcon ActionIcon(const QString& actionName) {
    static const QHash<QString, QString> themeIcons{
        {QStringLiteral("actNew"), QStringLiteral("document-new")},
        {QStringLiteral("actOpen"), QStringLiteral("document-open")},
        {QStringLiteral("actSave"), QStringLiteral("document-save")},
        {QStringLiteral("actSaveAs"), QStringLiteral("document-save-as")},
        {QStringLiteral("actPrint"), QStringLiteral("document-print")},
        {QStringLiteral("actPrinterSetup"), QStringLiteral("document-print-preview")},
        {QStringLiteral("actExit"), QStringLiteral("application-exit")},
        {QStringLiteral("actHelp"), QStringLiteral("help-contents")},
        {QStringLiteral("actAbout"), QStringLiteral("help-about")},
        {QStringLiteral("actEnvironment"), QStringLiteral("configure")},
        {QStringLiteral("actExport"), QStringLiteral("document-export")},
        {QStringLiteral("actZoomIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("actZoomOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("actUndo"), QStringLiteral("edit-undo")},
        {QStringLiteral("actRedo"), QStringLiteral("edit-redo")},
        {QStringLiteral("actCut"), QStringLiteral("edit-cut")},
        {QStringLiteral("actCopy"), QStringLiteral("edit-copy")},
        {QStringLiteral("actPaste"), QStringLiteral("edit-paste")},
        {QStringLiteral("actClear"), QStringLiteral("edit-delete")},
    };
    // Card commands no icon theme names, drawn for the program in data/icons/actions.
    static const QHash<QString, QString> ownIcons{
        {QStringLiteral("actPaperLandscapeTrue"), QStringLiteral("card-landscape")},
        {QStringLiteral("actPaperLandscapeFalse"), QStringLiteral("card-portrait")},
        {QStringLiteral("actPaperSeparatelyDesignTrue"), QStringLiteral("design-separate")},
        {QStringLiteral("actPaperSeparatelyDesignFalse"), QStringLiteral("design-same")},
        {QStringLiteral("actFront"), QStringLiteral("sheet-front")},
        {QStringLiteral("actBack"), QStringLiteral("sheet-back")},
    };
    // QIcon::fromTheme can still return a null icon when neither the theme nor its fallback has
    // the name.
    if (const auto it = themeIcons.find(actionName); it != themeIcons.end()) return QIcon::fromTheme(*it);
    if (const auto it = ownIcons.find(actionName); it != ownIcons.end())
        return QIcon(QStringLiteral(":/icons/actions/%1.svg").arg(*it));
    return {};
}

void DecorateAction(QAction& action) {
    QString text = action.text();
    // Removes a parenthesised accelerator anywhere in the caption and a trailing "...". For
    // example, "Save As(&A)..." becomes "Save As"; any '&' left over is then dropped, so "&Open"
    // becomes "Open".
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\.\\.\\.$")));
    action.setIconText(text.remove(u'&'));
    // The tooltip is taken from the icon text after that text has been set.
    action.setToolTip(action.iconText());
    const QIcon icon = ActionIcon(action.objectName());
    if (!icon.isNull()) action.setIcon(icon);
}

} // namespace vellum
