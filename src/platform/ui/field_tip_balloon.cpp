#include "platform/ui/field_tip_balloon.h"

#include <QCursor>
#include <QEvent>

namespace ui {

FieldTipBalloon::FieldTipBalloon(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FieldTipBalloon"));
    setWordWrap(true);
    setMaximumWidth(320);
    setMargin(6);
    setFrameShape(QFrame::Box);
    // Tooltip colours of the current style, as a balloon tip has.
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    // A tip never takes the focus from the field it explains.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
}

void FieldTipBalloon::attach(QWidget* field, const QString& tip) {
    if (!tips_.contains(field)) {
        field->installEventFilter(this);
        connect(field, &QObject::destroyed, this, [this](QObject* gone) { tips_.remove(gone); });
    }
    tips_.insert(field, tip);
}

void FieldTipBalloon::show_tip(const QString& tip, const QPoint& global_pos) {
    setText(tip);
    adjustSize();
    // A little below and right of the pointer, so it does not cover the tip.
    move(global_pos + QPoint(12, 16));
    show();
    raise();
}

bool FieldTipBalloon::eventFilter(QObject* watched, QEvent* event) {
    auto it = tips_.constFind(watched);
    if (it != tips_.constEnd()) {
        if (event->type() == QEvent::FocusIn) {
            shown_for_ = qobject_cast<QWidget*>(watched);
            show_tip(*it, QCursor::pos());
        } else if ((event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) && shown_for_ == watched) {
            shown_for_ = nullptr;
            hide();
        }
    }
    return QLabel::eventFilter(watched, event);
}

}  // namespace ui
