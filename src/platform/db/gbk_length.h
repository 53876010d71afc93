#pragma once

#include <QString>

namespace db {

// The length of text in bytes of its GBK form: an ASCII character counts one,
// any other character two. Edit-box limits and text layouts measure with it.
// A character GBK cannot hold still counts as GBK would count it if it could,
// so a measure never fails; saving such text is refused elsewhere.
int gbk_length(const QString& text);

// The longest start of the text that takes at most `bytes` GBK bytes and
// ends at a whole character.
QString cut_to_gbk_bytes(const QString& text, int bytes);

}  // namespace db
