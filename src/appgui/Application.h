#pragma once
// The GUI application: every exception that escapes an event handler is
// reported through the application frame instead of ending the program.

#include <QApplication>
#include <QTranslator>

namespace vellum {

// Texts of Qt's own dialogs that its Japanese catalogue leaves in English
// (the file dialog's "Folder" type column among them).
class TQtTextGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vellum
