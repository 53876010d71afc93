/*
 * Describes the tables of the local Access file as plain data and creates an empty file from them.
 * Two small helpers append columns to a definition, tables() strings their calls together table by
 * table, and write() hands the finished list to a jet::Database along with the path and password.
 * Calls append in sequence, so their order in tables() is the column order of each table, and the
 * order of the push_back calls is the table order. No rows are added here.
 */
#include "catalogue/local_database_template.h"

namespace catalogue {

namespace {

using jet::ColumnDefinition;
using jet::ColumnType;

// Appends one column for each name, in the order listed, all of the one type given. The 255 is
// stored for number, date and memo columns as well as for text.
void add(std::vector<ColumnDefinition>& columns, ColumnType type, std::initializer_list<const char*> names) {
    for (const char* name : names) columns.push_back({QString::fromLatin1(name), type, 255});
}

// Both ends are included: stem "hzcp" with 1 and 3 appends hzcp1, hzcp2 and hzcp3. A from greater
// than to appends nothing.
void add_numbered(std::vector<ColumnDefinition>& columns, ColumnType type, const char* stem, int from, int to) {
    for (int i = from; i <= to; ++i) columns.push_back({QString::fromLatin1(stem) + QString::number(i), type, 255});
}

}  // namespace

// Text columns hold up to 255 characters; the free-text remarks and rules
// (bz) and the score titles and formula (cjbt, cjgs, up to 500 characters in
// the database) are memos so that no length of theirs is refused.
std::vector<jet::TableDefinition> LocalDatabaseTemplate::tables() {
    using T = ColumnType;
    std::vector<jet::TableDefinition> out;

    jet::TableDefinition accounts{"bd_yhb", {}};
    add(accounts.columns, T::Text,
        {"yhm", "mm", "yhlx", "xm", "xb", "lxdh", "gzdw", "dwdz", "dwdh", "dzyj", "qq", "sfsh"});
    add(accounts.columns, T::DateTime, {"sqrq", "dlrq"});
    add(accounts.columns, T::Memo, {"bz"});
    add_numbered(accounts.columns, T::Text, "hzcp", 1, 3);
    out.push_back(accounts);

    jet::TableDefinition categories{"bd_mxlb", {}};
    add(categories.columns, T::Text, {"lbdm", "lbmc", "sfqy"});
    add(categories.columns, T::DateTime, {"qsrq", "jsrq"});
    add(categories.columns, T::LongInteger, {"zdxzxm"});
    out.push_back(categories);

    jet::TableDefinition items{"bd_mxxm", {}};
    add(items.columns, T::Text, {"lbdm", "lbmc", "mxxm", "xmmc", "xmpl", "tzbz"});
    // A call carries a single type, so a table that mixes types needs a new call at each change.
    // Merging this call with the later LongInteger ones would move cjs, lc and lrfs ahead of bz.
    add(items.columns, T::LongInteger, {"xmdyzb"});
    add(items.columns, T::Memo, {"bz"});
    add(items.columns, T::LongInteger, {"cjs", "lc", "lrfs"});
    add(items.columns, T::Memo, {"cjbt", "cjgs"});
    add(items.columns, T::Text, {"pmfs"});
    add_numbered(items.columns, T::Double, "jjbl", 1, 3);
    add(items.columns, T::Text, {"sftt"});
    add(items.columns, T::LongInteger, {"hhtt", "boytt", "girltt"});
    add(items.columns, T::Text, {"ljxzxm", "user1", "user2"});
    out.push_back(items);

    jet::TableDefinition forms{"bd_bmxxb", {}};
    add(forms.columns, T::Text, {"yhm", "xx", "xxdz", "yb", "lxdh", "mxlb"});
    add(forms.columns, T::LongInteger, {"zb", "yjcsrs", "csrs"});
    add(forms.columns, T::Text, {"ldxm", "lddh", "jlxm", "jldh"});
    add(forms.columns, T::LongInteger,
        {"ldbzsrs", "ldbzsts", "ldgzsrs", "ldgzsts", "xsbzsrs", "xsbzsts", "xsgzsrs", "xsgzsts"});
    add(forms.columns, T::Text, {"dddw", "user1", "user2"});
    add(forms.columns, T::LongInteger, {"user3"});
    add(forms.columns, T::Text, {"user4", "user5"});
    add(forms.columns, T::LongInteger, {"user6"});
    out.push_back(forms);

    jet::TableDefinition entries{"bd_xsbm", {}};
    add(entries.columns, T::Text, {"yhm", "xsxm", "xb", "sfzh"});
    add(entries.columns, T::LongInteger, {"zb"});
    add(entries.columns, T::Text, {"lbdm", "mxxm", "xmpl", "tzbz", "fdy", "user1", "user2"});
    add(entries.columns, T::LongInteger, {"user3", "user4"});
    out.push_back(entries);

    // The score table's columns, with the types its statements use.
    jet::TableDefinition scores{"bd_cjb", {}};
    add(scores.columns, T::Text, {"yhm", "xsxm", "xb", "sfzh"});
    add(scores.columns, T::LongInteger, {"zb"});
    add(scores.columns, T::Text, {"lbdm", "mxxm"});
    // Sixteen columns, cj1 to cj16, placed between mxxm and pm.
    add_numbered(scores.columns, T::Double, "cj", 1, 16);
    add(scores.columns, T::LongInteger, {"pm", "jjh"});
    add(scores.columns, T::Text, {"jjm"});
    add(scores.columns, T::DateTime, {"scrq"});
    add(scores.columns, T::Text, {"scyh", "sfyx"});
    add(scores.columns, T::LongInteger, {"ttpm"});
    add_numbered(scores.columns, T::Double, "ttcj", 1, 6);
    add(scores.columns, T::LongInteger, {"ttmch", "ttmc"});
    add(scores.columns, T::Text, {"ttjj"});
    add(scores.columns, T::LongInteger, {"ttjjh"});
    out.push_back(scores);

    jet::TableDefinition units{"bd_dddw", {}};
    add(units.columns, T::Text, {"dddw", "mxlb", "dqdddw"});
    out.push_back(units);
    return out;
}

// Returns whether the file was created. The error text is fetched before close() and only on
// failure, so a caller's string stays untouched on success, and a null error pointer is allowed.
// Nothing here deletes what a failed create may leave at path; the build tool does that itself.
bool LocalDatabaseTemplate::write(const QString& path, const QString& password, QString* error) {
    jet::Database db;
    const bool ok = db.create(path, password, tables());
    if (!ok && error) *error = db.error();
    db.close();
    return ok;
}

}  // namespace catalogue
