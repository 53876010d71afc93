#pragma once

// The choice lists of an entry sheet page (check-in sheet, score record
// sheet): category, item, group, school, sex and sort order of one item's
// entries at the user's own designated unit, and the page state they write.
// The page owns the grid and its loader; this class decides when it loads
// and remembers what the loaded grid was chosen with, so that a print or a
// save never takes a list choice made after the rows were loaded.

#include "platform/db/statement.h"

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace printing {

// Where a sheet page keeps its state (its own program-wide struct fields).
// The four conditions are reset on entering the page; the rest survive.
struct SheetState {
    db::Condition* filter_category;
    db::Condition* filter_item;
    db::Condition* filter_group_or_school;  // written by the group list and the school combo
    db::Condition* filter_sex;
    db::Sql* order_by;
    QString* sex_name;       // "男", "女", "全部"
    QString* category_name;  // lbmc of the chosen category
    QString* item_title;     // item code + "、" + item name
};

// The choice a grid was loaded with: codes and titles, and what the controls
// showed for it (the footer of a print names them).
struct SheetChoice {
    QString category_code, item_code;
    QString category_name, item_title;
    QString group_name, school_text, sex_name, sort_text;
};

// Object names of a page's controls and the item query of its category
// choice ("select mxxm,xmmc from wq_mxxm where lbdm=? ... order by mxxm").
struct SheetControlNames {
    QString category_list, item_list, group_list, school_combo;
    QString male_radio, female_radio, all_sexes_radio, sex_box, sort_combo;
    QString category_caption, item_caption;
    db::Sql item_query;
};

class EntrySheetList : public QObject {
    Q_OBJECT
public:
    // Builds the controls on the page's left side (x 8, 240 wide); load_grid
    // rebuilds the page's grid from conditions() and state.order_by.
    EntrySheetList(QWidget* page, const SheetControlNames& names, SheetState state, std::function<void()> load_grid);

    QTreeWidget* category_list;
    QTreeWidget* item_list;
    QTreeWidget* group_list;
    QComboBox* school_combo;
    QRadioButton* male_radio;
    QRadioButton* female_radio;
    QRadioButton* all_sexes_radio;
    QComboBox* sort_combo;

    // Entering the page: the four conditions reset, lists and combos emptied,
    // the enabled categories listed. Sort order, names and radios stay.
    void enter();

    // The joins of a sheet's entries: enabled categories, the entry's own
    // school form. Followed by the conditions.
    static db::Sql entries_from();
    // The four conditions joined with "and", and the own unit.
    db::Condition conditions() const;

    // Rebuilds the grid through the page's loader, remembering the choice.
    void load();
    const SheetChoice& loaded() const { return loaded_; }

    void on_category_selected();
    void on_item_selected();
    void on_group_selected();
    void on_school_selected();
    void on_male_clicked();
    void on_female_clicked();
    void on_all_sexes_clicked();
    void on_sort_selected(int position);

private:
    QString current_code(const QTreeWidget* list) const;
    void check_all_sexes();
    void set_sex(const QString& sex);

    db::Sql item_query_;
    SheetState state_;
    std::function<void()> load_grid_;
    SheetChoice chosen_;  // the codes and the group and school texts the conditions now hold
    SheetChoice loaded_;
};

}  // namespace printing
