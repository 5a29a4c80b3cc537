// The help file Sarnaby.html beside the program, opened in the user's browser: at its
// contents from the help menu; the F1 key opens the topic of the window or dialog it is
// pressed in (topic 1 for the main window).
#pragma once

#include <QObject>
#include <string>

class QWidget;

namespace sarnaby::desktop {

enum class HelpPlace { Contents, Topic1, Options, Drives, CacheFolder, Result, About };

// The topic of a window of the program, by the object name of its top-level widget.
HelpPlace HelpPlaceOf(const QWidget& Window);

// The file:// address of the help file at the place.
std::string HelpAddress(HelpPlace Place);
// Opens the help file at the place; a failure is reported as for the browser start.
void OpenHelp(HelpPlace Place);

// Installed on the application: F1 in any of its windows opens that window's topic.
class HelpKeyFilter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace sarnaby::desktop
