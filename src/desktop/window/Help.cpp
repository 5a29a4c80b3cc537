#include "desktop/window/Help.h"

#include "desktop/widgets/QtText.h"
#include "desktop/window/BrowserStart.h"
#include "platform/ProgramDir.h"

#include <QKeyEvent>
#include <QUrl>

std::string HelpAddress(HelpPlace Place) {
    QUrl address = QUrl::fromLocalFile(ToQt(ProgramDirectory() + "/Sarnaby.html"));
    address.setFragment(Place == HelpPlace::Contents ? QStringLiteral("contents")
                                                     : QStringLiteral("topic1"));
    return address.toEncoded().toStdString();
}

void OpenHelp(HelpPlace Place) {
    OpenInBrowser(HelpAddress(Place));
}

bool HelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        watched->isWidgetType()) {
        OpenHelp(HelpPlace::Topic1);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
