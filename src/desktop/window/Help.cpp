/*
 * One table ties each help place to an anchor and a window's object name, and both lookups read
 * it. On F1 the filter climbs from the widget to its top-level window, whose object name gives the
 * place and the place the fragment of the address that the browser gets.
 */
#include "desktop/window/Help.h"

#include "desktop/widgets/QtText.h"
#include "desktop/window/BrowserStart.h"
#include "platform/ProgramDir.h"

#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

namespace sarnaby::desktop {

namespace {

struct HelpTopic {
    HelpPlace Place;
    const char* Anchor;     // in the help file
    const char* WindowName; // the object name of the window it belongs to
};

constexpr HelpTopic HelpTopics[] = {
    {HelpPlace::Contents, "contents", ""},
    {HelpPlace::Topic1, "topic1", "mainWindow"},
    {HelpPlace::Options, "options", "optionsDialog"},
    {HelpPlace::Drives, "drives", "drivesDialog"},
    {HelpPlace::CacheFolder, "cachefolder", "cacheFolderDialog"},
    {HelpPlace::Result, "result", "resultDialog"},
    {HelpPlace::About, "about", "aboutDialog"},
};

} // namespace

HelpPlace HelpPlaceOf(const QWidget& Window) {
    for (const HelpTopic& topic : HelpTopics) {
        // Contents has no window, so its empty name is skipped; otherwise a window without an
        // object name would match it instead of falling through to Topic1.
        if (*topic.WindowName != '\0' && Window.objectName() == QLatin1String(topic.WindowName)) {
            return topic.Place;
        }
    }
    return HelpPlace::Topic1;
}

std::string HelpAddress(HelpPlace Place) {
    QUrl address = QUrl::fromLocalFile(ToQt(platform::ProgramDirectory() + "/Sarnaby.html"));
    for (const HelpTopic& topic : HelpTopics) {
        if (topic.Place == Place) {
            address.setFragment(QLatin1String(topic.Anchor));
        }
    }
    // Encoding escapes what a URL can't hold: a space in the program's directory becomes %20.
    return address.toEncoded().toStdString();
}

void OpenHelp(HelpPlace Place) {
    OpenInBrowser(HelpAddress(Place));
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    // An application-wide filter also sees keys sent to objects that are not widgets, so the type
    // check must precede the cast to QWidget.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        OpenHelp(HelpPlaceOf(*static_cast<QWidget*>(watched)->window()));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sarnaby::desktop
