// The help file Sarnaby.html beside the program, opened in the user's browser: at its
// contents from the help menu, at topic 1 by the F1 key in every window.
#pragma once

#include <QObject>

#include <string>

enum class HelpPlace { Contents, Topic1 };

// The file:// address of the help file at the place.
std::string HelpAddress(HelpPlace Place);
// Opens the help file at the place; a failure is reported as for the browser start.
void OpenHelp(HelpPlace Place);

// Installed on the application: F1 in any of its windows opens topic 1.
class HelpKeyFilter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
