// A label that answers a mouse click, as the main window's scope labels do.
#pragma once

#include <QLabel>

namespace sarnaby::desktop {

class ClickLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickLabel(const QString& text, QWidget* parent = nullptr);

  signals:
    void clicked();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace sarnaby::desktop
