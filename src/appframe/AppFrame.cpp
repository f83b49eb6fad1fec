/*
 * Provides the process-wide application frame: a single registered instance reached through
 * AppFrame() and Expand(). It holds the macro table, the settings store and the hooks for
 * messages, errors and missing files. The constructor registers the frame globally and fills
 * built-in macros from the program's location and version; LoadMacros can then override them by
 * name. Settings are read and written under a registry key that is itself a macro, and when it is
 * empty, reads return defaults and writes are dropped. File lookup tries the per-user program
 * home, the shipped data folder, a configured path, a remembered data root and then mount roots,
 * and it remembers the root that matched.
 */
#include "appframe/AppFrame.h"

#include "appframe/ExecuteBlocker.h"
#include "base/Exceptions.h"
#include "platform/RegistryStore.h"
#include "platform/SystemInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#ifndef VELLUM_VERSION_MAJOR
#define VELLUM_VERSION_MAJOR 4
#define VELLUM_VERSION_MINOR 0
#define VELLUM_VERSION_PATCH 0
#define VELLUM_VERSION_TWEAK 0
#endif

namespace vellum {

const TClassInfo& TAppFrame::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TAppFrame, TComponent>("TAppFrame", [](auto&) {});
    return info;
}
namespace {

// The frame the free functions use. The most recently constructed frame wins, and only that
// frame's destructor clears it.
TAppFrame* GFrame = nullptr;

// Every program of the suite shares one name for its home, marker and files.
const QString kProgramName = QStringLiteral("vellum4");

// Folders are kept with a trailing slash so that names can be appended directly, as with
// FProgramHome + rel.
QString WithSlash(QString folder) {
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

} // namespace

// Buttons with no case here map to mrNone.
int ModalResultOf(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return mrYes;
    case mbNo:
        return mrNo;
    case mbOK:
        return mrOk;
    case mbCancel:
        return mrCancel;
    case mbAbort:
        return mrAbort;
    case mbRetry:
        return mrRetry;
    case mbIgnore:
        return mrIgnore;
    }
    return mrNone;
}

TAppFrame* AppFrame() { return GFrame; }

// Without a frame, text is returned unexpanded, so callers still get something printable.
QString Expand(const QString& text) { return GFrame ? GFrame->Expand(text) : text; }

TAppFrame::TAppFrame(TComponent* owner, const QString& programFile)
    : TComponent(owner), FRegistry(std::make_unique<TRegistryStore>(TRegistryStore::DefaultFileName())) {
    SetBuiltInMacros(programFile.isEmpty() ? SystemInfo::ProgramFile() : programFile);
    GFrame = this;
}

TAppFrame::~TAppFrame() {
    if (GFrame == this) GFrame = nullptr;
}

// AppName, SysKeyFile and SysApplicationFolder are set through SetDefault while the others use
// SetValue. FProgramHome is also what SeedProgramHome fills and what SearchRoots tries first.
void TAppFrame::SetBuiltInMacros(const QString& programFile) {
    FProgramFolder = WithSlash(QFileInfo(programFile).absolutePath());
    FProgramHome = WithSlash(SystemInfo::UserDataFolder() + u'/' + kProgramName);
    const QString shortVer = QStringLiteral("%1.%2").arg(VELLUM_VERSION_MAJOR).arg(VELLUM_VERSION_MINOR);
    FMacro.SetDefault(QStringLiteral("AppName"), QStringLiteral("Project"));
    FMacro.SetDefault(QStringLiteral("SysKeyFile"), kProgramName);
    FMacro.SetDefault(QStringLiteral("SysApplicationFolder"), kProgramName);
    FMacro.SetValue(QStringLiteral("CRLF"), QStringLiteral("\r\n"));
    FMacro.SetValue(QStringLiteral("Quote"), QStringLiteral("\""));
    // $(ExeDir) is where the program's writable data files live: the per-user
    // program home, seeded from the shipped data.
    FMacro.SetValue(QStringLiteral("ExeDir"), FProgramHome);
    FMacro.SetValue(QStringLiteral("ExeNameNoExt"), FProgramHome + kProgramName);
    FMacro.SetValue(QStringLiteral("AppDataDir"), WithSlash(SystemInfo::UserDataFolder()));
    FMacro.SetValue(QStringLiteral("ShortVer"), shortVer);
    FMacro.SetValue(QStringLiteral("LongVer"),
                    shortVer + QStringLiteral(".%1.%2").arg(VELLUM_VERSION_PATCH).arg(VELLUM_VERSION_TWEAK));
}

// Lines with no "=" or with "=" at position 0 are skipped. For example, "AppName=" leaves an
// existing AppName unchanged, while "AppName=X" replaces it.
void TAppFrame::LoadMacros(const QStringList& lines) {
    // The loaded table replaces values by name; built-ins it leaves empty keep theirs.
    for (const QString& line : lines) {
        int eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QString name = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (value.isEmpty() && !FMacro.Values(name).isEmpty()) continue;
        FMacro.SetValue(name, value);
    }
}

// Only macro errors fall back. Any other exception from expansion still propagates.
QString TAppFrame::ExpandOr(const QString& text, const QString& fallback) {
    try {
        return FMacro.Expand(text);
    } catch (const EMacroString&) {
        return fallback;
    }
}

// Conditions are checked in a fixed order and the first refusal returns false. A low colour depth
// asks the user and continues only on Yes. The blocker is created once, but it is discarded when
// acquiring fails, so a later call builds a fresh one.
bool TAppFrame::CheckExecuteCondition() {
    if ((FExecuteCondition & ecNeedHighColor) && SystemInfo::ScreenColorDepth() < 9) {
        if (MessageBox(QStringLiteral("$(SysMsgNotEnoughColor)"), mbYes | mbNo, mbYes, mbNo) != mrYes)
            return false;
    }
    if ((FExecuteCondition & ecPowerUsers) && !SystemInfo::HasPowerUserRights()) {
        MessageBox(QStringLiteral("$(SysMsgNotPowerUsers)"), mbOK, mbOK, mbOK);
        return false;
    }
    if ((FExecuteCondition & ecNeedPrinter) && !SystemInfo::HasDefaultPrinter()) {
        MessageBox(QStringLiteral("$(SysMsgNotDefaultPrinter)"), mbOK, mbOK, mbOK);
        return false;
    }
    if (FExecuteCondition & ecExclusive) {
        if (!FBlocker)
            FBlocker =
                std::make_unique<TExecuteBlocker>(ExpandOr(QStringLiteral("$(SysMutexID)"), kProgramName));
        if (!FBlocker->Acquire()) {
            FBlocker.reset();
            MessageBox(QStringLiteral("$(SysMsgAlreadyRun)"), mbOK, mbOK, mbOK);
            return false;
        }
    }
    return true;
}

// An empty key disables persistence: the Read functions return their defaults and the Write
// functions store nothing.
QString TAppFrame::RegistryKey() {
    return ExpandOr(QStringLiteral("$(SysRegistryKey:inessential)"), QString());
}

// Stored as an integer. Any nonzero value reads as true.
bool TAppFrame::ReadBool(const QString& name, bool defaultValue) {
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

int TAppFrame::ReadInteger(const QString& name, int defaultValue) {
    const QString key = RegistryKey();
    if (key.isEmpty()) return defaultValue;
    return FRegistry->ReadInteger(key, name).value_or(defaultValue);
}

QString TAppFrame::ReadString(const QString& name, const QString& defaultValue) {
    const QString key = RegistryKey();
    if (key.isEmpty()) return defaultValue;
    return FRegistry->ReadString(key, name).value_or(defaultValue);
}

void TAppFrame::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TAppFrame::WriteInteger(const QString& name, int value) {
    const QString key = RegistryKey();
    if (!key.isEmpty()) FRegistry->WriteInteger(key, name, value);
}

void TAppFrame::WriteString(const QString& name, const QString& value) {
    const QString key = RegistryKey();
    if (!key.isEmpty()) FRegistry->WriteString(key, name, value);
}

// If expanding fails, the raw text is shown rather than nothing.
int TAppFrame::MessageBox(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn def, TMsgDlgBtn cancel) {
    return ShowText(ExpandOr(text, text), buttons, def, cancel);
}

// The template is expanded first and then formatted. A formatting error leaves the expanded but
// unformatted template.
int TAppFrame::ShowFormatted(const QString& templ, const std::vector<FormatArg>& args, TMsgDlgButtons buttons,
                             TMsgDlgBtn def, TMsgDlgBtn cancel) {
    QString text = ExpandOr(templ, templ);
    try {
        text = FormatV(text, args);
    } catch (const Exception&) {
        // A template that does not fit its arguments still says something.
    }
    return ShowText(text, buttons, def, cancel);
}

// Without an OnMessageBox handler, the text goes to stderr with CRLF turned into LF. That path,
// and any exception from the hooks, answers as if the cancel button were pressed.
int TAppFrame::ShowText(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn def, TMsgDlgBtn cancel) {
    try {
        if (OnBringToFront) OnBringToFront();
        if (OnMessageBox) return OnMessageBox(text, buttons, def, cancel);
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        return ModalResultOf(cancel);
    } catch (...) {
        return ModalResultOf(cancel);
    }
}

// An OnException handler that returns true consumes the error, and a handler that throws is
// ignored. Otherwise a message box shows the Exception's own message or what(), with the TWAIN
// text chosen for ETwain.
void TAppFrame::HandleException(const std::exception& error) {
    try {
        if (OnException && OnException(error)) return;
    } catch (...) {
    }
    const auto* e = dynamic_cast<const Exception*>(&error);
    const QString message = e ? e->Message() : QString::fromUtf8(error.what());
    const bool twain = dynamic_cast<const ETwain*>(&error) != nullptr;
    MessageBoxFmt(twain ? QStringLiteral("$(SysMsgTwainErr)") : QStringLiteral("$(SysMsgUnexpected)"), mbOK,
                  mbOK, mbOK, message);
}

void TAppFrame::HandleUnknownException() { HandleException(std::runtime_error("unknown exception")); }

// Walks the component and everything it owns, recursively. Only stored read-write string and
// string-list properties containing "$(" are rewritten. A macro error leaves that property as it
// was and moves on to the next one.
void TAppFrame::ExpandComponentMacros(TComponent* component) {
    if (!component) return;
    const QString marker = QStringLiteral("$(");
    for (const TPropInfo& p : component->ClassType().Properties()) {
        if (!p.IsReadWrite() || !p.IsStored(*component)) continue;
        try {
            if (p.Kind == TPropKind::String) {
                const QString text = std::get<QString>(p.Get(*component));
                if (text.contains(marker)) p.Set(*component, FMacro.Expand(text));
            } else if (p.Kind == TPropKind::StringList) {
                if (auto* lines = dynamic_cast<TStringList*>(std::get<TPersistent*>(p.Get(*component))))
                    if (lines->Text().contains(marker)) lines->SetText(FMacro.Expand(lines->Text()));
            }
        } catch (const EMacroString&) {
        }
    }
    for (int i = 0; i < component->ComponentCount(); ++i) ExpandComponentMacros(component->Components(i));
}

// Resolves to ../share/vellum4 beside the program folder, so a program in /usr/bin/ gives
// /usr/share/vellum4/. It is empty when that folder does not exist.
QString TAppFrame::ShippedDataFolder() const {
    const QString installed = QDir::cleanPath(FProgramFolder + QStringLiteral("../share/") + kProgramName);
    return QFileInfo(installed).isDir() ? WithSlash(installed) : QString();
}

// Copies each shipped file that is missing from the program home, and never overwrites an existing
// one. It returns the relative paths it copied, which is an empty list when there is no shipped
// folder.
QStringList TAppFrame::SeedProgramHome() {
    QStringList copied;
    const QString source = ShippedDataFolder();
    const bool existed = QFileInfo(FProgramHome).isDir();
    QDir().mkpath(FProgramHome);
    // The profile database lives here: a program home the program makes is the user's alone.
    if (!existed)
        QFile::setPermissions(FProgramHome,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (source.isEmpty()) return copied;
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString rel = QDir(source).relativeFilePath(from);
        // The guide is read where it is installed; a copy would only go stale.
        if (rel.startsWith(QStringLiteral("help/"))) continue;
        const QString to = FProgramHome + rel;
        if (QFileInfo::exists(to)) continue;
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (QFile::copy(from, to)) {
            // Shipped files are read-only; the user's copies must be writable.
            QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
            copied << rel;
        }
    }
    return copied;
}

// A folder counts as a data root only if the key-file macro, or the program name, resolves inside
// it through FindIn.
bool TAppFrame::IsDataRoot(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    return !FindIn(folder, ExpandOr(QStringLiteral("$(SysKeyFile)"), kProgramName)).isEmpty();
}

// Resolves each part of a relative name without regard to case; "*" and "?"
// in the last part take the first match in name order.
QString TAppFrame::FindIn(const QString& folder, const QString& fileName) {
    if (folder.isEmpty()) return QString();
    QString path = QDir::cleanPath(folder);
    const QStringList parts = QString(fileName).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const bool wild = parts[i].contains(u'*') || parts[i].contains(u'?');
        QDir dir(path);
        QStringList names =
            dir.entryList(QStringList{parts[i]}, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDir::Name | QDir::IgnoreCase);
        if (!wild) {
            // entryList matches name filters without regard to case already.
            names.erase(std::remove_if(names.begin(), names.end(),
                                       [&](const QString& n) {
                                           return n.compare(parts[i], Qt::CaseInsensitive) != 0;
                                       }),
                        names.end());
        }
        if (names.isEmpty()) return QString();
        path = dir.absoluteFilePath(names.first());
        if (!last && !QFileInfo(path).isDir()) return QString();
    }
    return path;
}

// Only a match found under a mount root is remembered in FDataRoot. The program home and the
// shipped folder always come first, so user copies shadow the shipped files.
QString TAppFrame::SearchRoots(const QString& fileName) {
    QStringList direct{FProgramHome, ShippedDataFolder()};
    for (const QString& folder : direct)
        if (QString found = FindIn(folder, fileName); !found.isEmpty()) return found;
    const QString cdPath = ReadString(QStringLiteral("CDPath"), QString());
    if (IsDataRoot(cdPath))
        if (QString found = FindIn(cdPath, fileName); !found.isEmpty()) return found;
    if (IsDataRoot(FDataRoot))
        if (QString found = FindIn(FDataRoot, fileName); !found.isEmpty()) return found;
    const QString appFolder = ExpandOr(QStringLiteral("$(SysApplicationFolder)"), kProgramName);
    for (const QString& root : SystemInfo::MountRoots()) {
        QStringList candidates{root, root + u'/' + appFolder};
        for (int i = 0; i < candidates.size(); ++i) {
            const QString name = QFileInfo(candidates[i]).fileName();
            // Only the two original candidates are expanded, so added names never expand again.
            // For example, a root "/media/disk" also tries "/media/disk1" through "/media/disk9".
            if (i < 2 && name.startsWith(QStringLiteral("disk"), Qt::CaseInsensitive)) {
                const QString parent = QFileInfo(candidates[i]).absolutePath();
                for (int d = 1; d <= 9; ++d) candidates << parent + QStringLiteral("/disk%1").arg(d);
            }
        }
        for (const QString& candidate : candidates) {
            if (!IsDataRoot(candidate)) continue;
            if (QString found = FindIn(candidate, fileName); !found.isEmpty()) {
                FDataRoot = candidate;
                return found;
            }
        }
    }
    return QString();
}

// A null caption means search once and never prompt. "@" prompts with a generic name, and an empty
// caption prompts with fileName. The loop repeats until the file is found or the user declines to
// retry.
QString TAppFrame::LocateFile(const QString& fileName, const QString& caption) {
    for (;;) {
        if (QString found = SearchRoots(fileName); !found.isEmpty()) return found;
        if (caption.isNull()) return QString();
        const QString what = caption == QStringLiteral("@") ? QStringLiteral("必要なファイル")
                             : caption.isEmpty()            ? fileName
                                                            : caption;
        bool retry;
        if (OnCDNotFound)
            retry = OnCDNotFound(fileName, what);
        else
            retry = MessageBoxFmt(QStringLiteral("$(SysMsgCDNotFound)"), mbRetry | mbCancel, mbRetry,
                                  mbCancel, what) == mrRetry;
        if (!retry) return QString();
    }
}

} // namespace vellum
