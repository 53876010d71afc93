#pragma once

#include <QHash>
#include <QLabel>
#include <QPointer>

namespace ui {

// A small tip shown near the mouse pointer while a field has the input focus,
// hidden when the field loses it. One balloon serves a whole form; each field
// is attached with its own tip.
//   auto* tips = new FieldTipBalloon(form);
//   tips->attach(title_box, "显示在成绩录入……");
//   tips->attach(formula_box, "评定最后成绩的统计方法……");
class FieldTipBalloon : public QLabel {
public:
    explicit FieldTipBalloon(QWidget* parent);

    // Shows `tip` whenever `field` gets the focus (replacing an earlier tip
    // of the same field).
    void attach(QWidget* field, const QString& tip);
    // Shows the tip with its top left corner near the global position.
    void show_tip(const QString& tip, const QPoint& global_pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, QString> tips_;
    QPointer<QWidget> shown_for_;
};

}  // namespace ui
