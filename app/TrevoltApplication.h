#pragma once
// The widget application of the program, with the run loop's exception handling: a
// class-library exception (CArchiveException, CFileException) thrown while an event is
// handled is reported in a message box and the program goes on; any other exception ends
// the loop and is rethrown by Exec to the application object's handlers.

#include <exception>

#include <QApplication>

class TrevoltApplication : public QApplication {
  public:
    TrevoltApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs the event loop; returns its exit code, or rethrows the exception that ended it.
    int Exec();

  private:
    std::exception_ptr pending_;
};
