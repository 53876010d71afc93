#pragma once

// Credential cards for the leaders and coaches of the schools registered for
// a category at the user's own designated unit, and for the referees the
// user types: two framed cards side by side, six table rows a band, two
// bands (four cards) an A4 page.

#include "platform/print/print_table.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace printing {

struct CredentialCard {
    QString name;
    QString role_text;    // the role word written vertically
    QString school_line;  // "学    校：" + school; empty on a referee card
};

// A names text split at "、": every piece a name, empty pieces included,
// untrimmed; an empty text gives none.
QStringList split_names(const QString& text);

// The category combo's text "code、name": the code before the first "、"
// (empty without one), the name after the last (the whole text without one).
QString combo_category_code(const QString& text);
QString combo_category_name(const QString& text);

struct CredentialSheet {
    QString category_name;
    QString designated_unit;
    QString date;  // "2026年5月1日"
    std::vector<CredentialCard> cards;
};

void lay_out_credential_cards(print::PrintTable& table, const CredentialSheet& sheet);

// The handlers of the "打印领队、教练证、裁判证" page, on the combo, list and
// referee box that the print page's switch builds and resets.
class Credentials : public QObject {
    Q_OBJECT
public:
    enum Column { kNumber = 0, kSchool, kCount, kLeaders, kLeaderPhone, kCoaches, kCoachPhone };

    Credentials(QWidget* page, QComboBox* category_combo, QTreeWidget* leader_coach_list, QLineEdit* referee_box);

    void on_generate_leader_coach_list_button_clicked();
    void on_print_credentials_button_clicked();

    // The cards of a print: per list row its leaders, then its coaches; the
    // referees last.
    std::vector<CredentialCard> credential_cards() const;

    QPushButton* generate_button;  // 生成领队_按钮6
    QPushButton* print_button;     // 打印证件_按钮17
    print::PrintTable print_source;  // CredentialCardPrintSource

private:
    QWidget* page_;
    QComboBox* combo_;
    QTreeWidget* list_;
    QLineEdit* referee_box_;
    QString listed_category_name_;  // the combo's choice the list was made for
};

}  // namespace printing
