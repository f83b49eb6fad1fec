/*
 * Holds the batch tool's named commands and runs one command line against them. AddCommand stores
 * each command, wrapping a plain handler into one that also takes an err stream. Run applies the
 * --settings switch to the frame's registry, answers --help and --version itself, and dispatches
 * to the first command whose name matches. Notes a handler writes on err are buffered and reach
 * the real err only when it returns 0. Exceptions become a single line and exit code 1.
 */
#include "app/BatchTool.h"

#include "appframe/AppFrame.h"
#include "base/Exceptions.h"
#include "platform/RegistryStore.h"

#include <new>
#include <stdexcept>

namespace vellum {

void TBatchTool::AddCommand(const QString& name, const QString& synopsis, const QString& description,
                            THandler handler) {
    // The wrapper drops the err stream, so a plain handler can never write notes.
    AddCommand(name, synopsis, description,
               TNotingHandler([handler = std::move(handler)](const QStringList& args, QTextStream& out,
                                                             QTextStream&) { return handler(args, out); }));
}

void TBatchTool::AddCommand(const QString& name, const QString& synopsis, const QString& description,
                            TNotingHandler handler) {
    // Commands are kept in registration order. That order is also the help order, and with
    // duplicate names the first one wins in Run.
    FCommands.push_back({name, synopsis, description, std::move(handler)});
}

QString TBatchTool::HelpText() const {
    QString text = QStringLiteral("使い方: vellum4-batch [--settings] <コマンド> [引数...]\n\n"
                                  "  --help        この説明を表示します\n"
                                  "  --version     バージョンを表示します\n"
                                  "  --settings    最近使ったファイルなどの設定を更新します"
                                  " (既定では設定を変更しません)\n\n"
                                  "コマンド:\n");
    for (const auto& c : FCommands) text += QStringLiteral("  %1\n      %2\n").arg(c.Synopsis, c.Description);
    return text;
}

namespace {

// The library's own texts are English: only the tool's own reasons, which are
// Japanese, are shown as they are.
QString UserReason(const std::exception& e) {
    const QString text = QString::fromUtf8(e.what());
    for (const QChar c : text)
        if (c.unicode() > 0x7F) return text;
    return QStringLiteral("内部エラーのため中止しました");
}

} // namespace

int TBatchTool::Run(const QStringList& given, QTextStream& out, QTextStream& err) {
    // The user's settings (recent files, folders, the profile database's
    // place) change only when asked: the tool often runs from scripts.
    QStringList arguments = given;
    // --settings is recognised only as the very first argument. Anywhere else it reaches the
    // command as an ordinary word.
    const bool settings = !arguments.isEmpty() && arguments[0] == QStringLiteral("--settings");
    if (settings) arguments.removeFirst();
    if (TAppFrame* frame = AppFrame()) frame->Registry().SetReadOnly(!settings);
    if (arguments.isEmpty() || arguments[0] == QStringLiteral("--help") ||
        arguments[0] == QStringLiteral("-h")) {
        out << HelpText();
        out.flush();
        // An empty command line prints help but exits 1, while an explicit --help or -h exits 0.
        return arguments.isEmpty() ? 1 : 0;
    }
    if (arguments[0] == QStringLiteral("--version")) {
        out << Expand(QStringLiteral("$(AppName) $(LongVer)")) << '\n';
        out.flush();
        return 0;
    }
    for (const auto& c : FCommands) {
        if (c.Name != arguments[0]) continue;
        // Notes are held back until the command succeeds: a failure is its one line.
        QString notes;
        QTextStream noted(&notes);
        try {
            // Out is flushed before the buffered notes go to err, so results come before notes on
            // a shared terminal. A nonzero code drops the notes as well.
            int code = c.Handler(arguments.mid(1), out, noted);
            out.flush();
            noted.flush();
            if (code == 0) err << notes;
            err.flush();
            return code;
        } catch (const Exception& e) {
            out.flush();
            // An Exception message with CRLF is flattened onto one line, so a failure is always a
            // single line of output.
            err << QString(e.Message()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << '\n';
        } catch (const std::bad_alloc&) {
            out.flush();
            err << QStringLiteral("メモリが足りないため中止しました") << '\n';
        } catch (const std::exception& e) {
            out.flush();
            err << UserReason(e) << '\n';
        }
        err.flush();
        return 1;
    }
    err << QStringLiteral("不明なコマンドです: %1 (--help で一覧を表示します)").arg(arguments[0]) << '\n';
    err.flush();
    return 1;
}

void AddFrameCommands(TBatchTool& tool) {
    tool.AddCommand(QStringLiteral("expand"), QStringLiteral("expand TEXT"),
                    QStringLiteral("TEXT のマクロを展開して表示します"),
                    [](const QStringList& args, QTextStream& out) {
                        if (args.size() != 1)
                            throw std::invalid_argument("使い方: vellum4-batch expand TEXT");
                        // The handler throws std::invalid_argument with a non-ASCII text, which
                        // UserReason then shows in full.
                        out << AppFrame()->Expand(args[0]) << '\n';
                        return 0;
                    });
}

} // namespace vellum
