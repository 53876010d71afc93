#pragma once

#include <QString>

namespace db {

// The length of text in bytes of its GBK form: an ASCII character counts one,
// any other character two. Edit-box limits and text layouts measure with it.
// A character GBK cannot hold still counts as GBK would count it if it could,
// so a measure never fails; saving such text is refused elsewhere.
int gbk_length(const QString& text);

}  // namespace db
