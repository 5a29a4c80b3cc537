// What the program's dialogs share: their frame, and the row of OK and Cancel buttons.
#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QLayout;
class QPushButton;

namespace sarnaby::desktop {

// Names the dialog and gives it its stored caption, a frame with a close box only, and a size
// fixed by the contents of its layout.
void SetDialogFrame(QDialog& Dialog, QLayout& Layout, const char* Name,
                    const QString& StoredCaption);

struct OkCancelButtons {
    QPushButton* Ok;     // the default button (Enter)
    QPushButton* Cancel; // the cancel button (Esc)
};

// A right-aligned row of the two buttons below the layout, without captions: the dialog sets
// them from the message table with its other captions.
OkCancelButtons AddOkCancelRow(QDialog& Dialog, QBoxLayout& Layout, const char* OkName,
                               const char* CancelName);

} // namespace sarnaby::desktop
