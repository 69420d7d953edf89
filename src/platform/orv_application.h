#pragma once

#include <QApplication>

#include <functional>

namespace orv {

/// The program's QApplication: an exception that escapes an event handler is written to a crash report
/// and the event counts as unhandled, instead of ending the program through Qt's undefined path.
class OrvApplication : public QApplication
{
    Q_OBJECT
public:
    OrvApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    /// Runs one delivery; an exception it throws is reported and the delivery counts as unhandled.
    static bool deliverGuarded(const std::function<bool()>& deliver);
};

} // namespace orv
